"""The install as a screen reader's user does it, through AT-SPI alone.

Reads each window's buttons and labels from the accessibility tree, presses
links through their "Press" action, and follows the run by the status line's
name-change events. Started by screen_reader.sh on a session bus of the
test's own, before the installer; prints an "ok:" line per step and exits 1
at the first that fails.
"""

import argparse
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

# Seconds a step may take; a run gets longer.
STEP_TIMEOUT = 10
RUN_TIMEOUT = 60
POLL = 0.05

ANY = object()  # a name the check leaves open


class Failure(Exception):
    pass


def ok(description):
    print(f"ok: {description}", flush=True)


def check(condition, description):
    if not condition:
        raise Failure(description)
    ok(description)


CONTEXT = GLib.MainContext.default()


def pump():
    """Hands the events that came in to their listeners."""
    while CONTEXT.iteration(False):
        pass


def wait_for(condition, description, timeout=STEP_TIMEOUT):
    """Polls CONDITION, a function returning a true value when met, until
    TIMEOUT seconds have passed; returns that value or fails the step."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = condition()
        except GLib.Error:
            value = None  # an object gone while it was read: look again
        if value:
            ok(description)
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"{description} (not within {timeout} s)")
        time.sleep(POLL)


def has(accessible, state):
    return accessible.getState().contains(state)


def showing(accessible):
    return has(accessible, pyatspi.STATE_SHOWING)


def sensitive(accessible):
    return has(accessible, pyatspi.STATE_SENSITIVE) and has(accessible, pyatspi.STATE_ENABLED)


def children(accessible):
    return [child for child in accessible if child is not None]


def shown_children(window):
    return [child for child in children(window) if showing(child)]


def described(accessible):
    return f"{accessible.getRoleName()} {accessible.name!r}"


def action_names(accessible):
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(button):
    """Presses a link as a screen reader does: its "Press" action."""
    action = button.queryAction()
    action.doAction(action_names(button).index("Press"))


def find_application():
    for application in children(pyatspi.Registry.getDesktop(0)):
        if application.name == "installer":
            return application
    return None


def shown_window(application, role, name):
    for window in children(application):
        if window.getRole() == role and window.name == name and showing(window):
            return window
    return None


def credits_window(application):
    """The credits are named by their first line, which comes with the skin:
    the window with the "Yep..." button."""
    for window in children(application):
        if window.getRole() == pyatspi.ROLE_DIALOG and any(
                child.name == "Yep..." for child in children(window)):
            return window
    return None


def check_layout(window, expected, what):
    """The window's shown children, in order, are EXPECTED: (role, name)
    pairs, ANY for a name left open. Buttons are the links: each has the
    "Press" action. Returns the children."""
    shown = shown_children(window)
    got = [(child.getRole(), child.name) for child in shown]
    matches = len(got) == len(expected) and all(
        role == want_role and (want_name is ANY or name == want_name)
        for (role, name), (want_role, want_name) in zip(got, expected))
    if not matches:
        wanted = [f"{Atspi.role_get_name(role)} {'*' if name is ANY else repr(name)}" for role, name in expected]
        raise Failure(f"{what}: shown as {[described(child) for child in shown]}, expected {wanted}")
    for child in shown:
        if child.getRole() == pyatspi.ROLE_PUSH_BUTTON and "Press" not in action_names(child):
            raise Failure(f"{what}: {described(child)} has no Press action: {action_names(child)}")
    ok(what)
    return shown


def is_same(one, other):
    """Whether two references name the same object: the installer is the
    one application on its session's accessibility bus."""
    return one.path == other.path


def install_ini(release):
    with open(os.path.join(release, "install.ini"), encoding="latin-1") as ini:
        return [line.rstrip("\r\n") for line in ini]


class Events:
    """What the installer announced: name changes, windows shown."""

    def __init__(self):
        self.renamed = []  # (source, name as read when it came)
        self.shown = []  # sources of showing-state changes to shown
        pyatspi.Registry.registerEventListener(self.on_event, "object:property-change:accessible-name",
                                               "object:state-changed:showing")

    def on_event(self, event):
        try:
            if event.type == "object:property-change:accessible-name":
                self.renamed.append((event.source, event.source.name))
            elif event.detail1 == 1:
                self.shown.append(event.source)
        except GLib.Error:
            pass  # the source went away since


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--listening", required=True,
                        help="a file made once the reader listens, for the installer to start")
    parser.add_argument("release", help="the release folder the installer runs in")
    parser.add_argument("last_volume", help="the file name of the archive's last volume")
    parser.add_argument("entries", nargs="+", help="the archive's entries in its order")
    args = parser.parse_args()
    title, subtitle, nfo, diz, folder = install_ini(args.release)[:5]
    P = pyatspi

    events = Events()
    open(args.listening, "w").close()
    application = wait_for(find_application, "the installer is on the accessibility bus")
    main_window = wait_for(lambda: shown_window(application, P.ROLE_FRAME, title),
                           f"the main window is a frame named by the title line {title!r}")
    links = check_layout(main_window, [
        (P.ROLE_LABEL, title), (P.ROLE_LABEL, subtitle),
        (P.ROLE_PUSH_BUTTON, "Install"), (P.ROLE_PUSH_BUTTON, nfo),
        (P.ROLE_PUSH_BUTTON, diz), (P.ROLE_PUSH_BUTTON, "Quit")],
        "main window: the two title lines, then Install, the NFO, the DIZ and Quit")[2:]
    install, _, _, quit_link = links
    check(all(sensitive(link) for link in links), "the main window's links are sensitive and enabled")

    # The chooser; while it is up, the main window refuses a press.
    press(install)
    chooser = wait_for(lambda: shown_window(application, P.ROLE_DIALOG, "Select a directory..."),
                       'Press on Install opens the chooser, a dialog named "Select a directory..."')
    _, _, folder_list, chooser_ok, makedir, cancel = check_layout(chooser, [
        (P.ROLE_LABEL, "Select a directory..."), (P.ROLE_COMBO_BOX, ANY), (P.ROLE_LIST, ANY),
        (P.ROLE_PUSH_BUTTON, "ok"), (P.ROLE_PUSH_BUTTON, "makedir"), (P.ROLE_PUSH_BUTTON, "cancel")],
        "chooser: the drive box, the folder list, ok, makedir and cancel")
    check(not any(has(link, P.STATE_SENSITIVE) or has(link, P.STATE_ENABLED) for link in links),
          "while the chooser is up, the main window's links are reported neither sensitive nor enabled")
    del events.shown[:]
    press(quit_link)
    press(cancel)
    # The program takes the presses in turn: once cancel has closed the
    # chooser, the refused Quit is behind.
    wait_for(lambda: not showing(chooser), "Press on the chooser's cancel closes it")
    pump()
    credits = credits_window(application)
    check(credits is None or not (showing(credits) or any(is_same(credits, shown) for shown in events.shown)),
          "the main window's Quit, pressed while the chooser was up, opened no credits")
    wait_for(lambda: all(sensitive(link) for link in links),
             "the chooser gone, the main window's links are sensitive and enabled again")

    # A new folder, made with the name offered.
    press(install)
    wait_for(lambda: showing(chooser), "Press on Install opens the chooser again")
    press(makedir)
    new_folder = wait_for(lambda: shown_window(application, P.ROLE_DIALOG, "Choose a name..."),
                          'Press on makedir opens the new-folder dialog, named "Choose a name..."')
    _, name_box, new_folder_ok, _ = check_layout(new_folder, [
        (P.ROLE_LABEL, "Choose a name..."), (P.ROLE_TEXT, "Choose a name..."),
        (P.ROLE_PUSH_BUTTON, "ok"), (P.ROLE_PUSH_BUTTON, "cancel")],
        'new-folder dialog: the name box, named "Choose a name...", ok and cancel')
    check(name_box.queryText().getText(0, -1) == folder, f"the name box offers {folder!r}")
    press(new_folder_ok)
    wait_for(lambda: not showing(new_folder), "Press on ok closes the new-folder dialog")
    check(os.path.isdir(os.path.join(args.release, folder)), f"the folder {folder!r} is made")
    wait_for(lambda: any(item.name == folder and has(item, P.STATE_SELECTED) for item in children(folder_list)),
             f"the chooser's folder list has {folder!r} open")

    # The run, followed by its announcements.
    press(chooser_ok)
    progress = wait_for(lambda: shown_window(application, P.ROLE_DIALOG, "Ready..."),
                        'Press on ok opens the progress window, named "Ready..."')
    volume_line, status, _, extract = check_layout(progress, [
        (P.ROLE_LABEL, "Ready..."), (P.ROLE_LABEL, ANY),
        (P.ROLE_PROGRESS_BAR, "File progress"), (P.ROLE_PUSH_BUTTON, "extract")],
        'progress window: the volume line, the status line, the progress bar "File progress" and extract')
    del events.renamed[:]
    press(extract)
    wait_for(lambda: not showing(progress),
             "Press on extract runs the install; the progress window hides at its end", RUN_TIMEOUT)
    pump()
    statuses = [name for source, name in events.renamed if is_same(source, status)]
    check(statuses, f"the status line announced its changes during the run ({len(statuses)} name changes)")
    expected = {f"Extracting {entry}" for entry in args.entries}
    check(set(statuses) <= expected, f"each status announced names an entry of the archive: {sorted(set(statuses))}")
    check(status.name == f"Extracting {args.entries[-1]}", f"the status line ends at the last entry: {status.name!r}")
    check(any(is_same(source, volume_line) for source, _ in events.renamed),
          "the volume line announced its changes during the run")
    check(volume_line.name.endswith(args.last_volume) and progress.name == volume_line.name,
          f"the progress window is named by its volume line, at the last volume: {progress.name!r}")
    check(not has(extract, P.STATE_SENSITIVE), "extract is not sensitive after the run: the run happens once")
    wait_for(lambda: showing(main_window) and all(sensitive(link) for link in links),
             "the run over, the main window's links are sensitive and enabled again")

    # The credits, and the end.
    press(quit_link)
    credits = wait_for(lambda: (window := credits_window(application)) and showing(window) and window,
                       "Press on Quit opens the credits")
    credits_shown = shown_children(credits)
    check(credits.getRole() == P.ROLE_DIALOG and credits_shown and credits_shown[0].getRole() == P.ROLE_LABEL
          and credits.name == credits_shown[0].name,
          f"the credits are a dialog named by their first line, {credits.name!r}")
    buttons = [child for child in credits_shown if child.getRole() == P.ROLE_PUSH_BUTTON]
    check([button.name for button in buttons] == ["Yep..."] and "Press" in action_names(buttons[0]),
          'the credits\' one button is "Yep...", with a Press action')
    press(buttons[0])
    ok('Press on "Yep..." sent')


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr, flush=True)
        sys.exit(1)
