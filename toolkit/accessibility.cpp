#include "toolkit/accessibility.h"

#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/label_stand_in.h"

#include <QAccessibleWidget>

namespace {

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelStandIn *standIn)
        : QAccessibleWidget(standIn)
    {
    }

    LabelStandIn *standIn() const { return static_cast<LabelStandIn *>(widget()); }

    // Asked each time: a label becomes a link only once its form is loaded.
    QAccessible::Role role() const override
    {
        return standIn()->IsLink() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return standIn()->Text();
        return QAccessibleWidget::text(t);
    }

    // A link cannot be pressed while its window is disabled: it says so.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const TForm *form = TForm::FromWindow(standIn()->window());
        // Disabling a form blocks input without disabling its widgets, so Qt's own state would not
        // show this.
        if (standIn()->IsLink() && form && !form->Enabled())
            state.disabled = true;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Press is put at the front of Qt's own actions.
        if (standIn()->IsLink())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        // Press is carried out only for links; any other action, or Press on a plain label, goes
        // to Qt's handling.
        if (actionName == pressAction() && standIn()->IsLink())
            standIn()->PressLater();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

class FormAccessible : public QAccessibleWidget {
public:
    FormAccessible(QWidget *window, TForm *form)
        : QAccessibleWidget(window, window->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window)
        , form_(form)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Without a title label, the form falls back to Qt's own name.
        if (t == QAccessible::Name && form_->TitleLabel())
            return form_->TitleLabel()->StandIn()->Text();
        return QAccessibleWidget::text(t);
    }

    // The children as the window is read, not as they are stacked.
    int childCount() const override { return int(form_->ChildrenInReadingOrder().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = form_->ChildrenInReadingOrder();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // qobject_cast yields null for a non-widget, and indexOf then returns -1, as it does for a
        // widget missing from the list.
        return int(form_->ChildrenInReadingOrder().indexOf(qobject_cast<QWidget *>(child->object())));
    }

private:
    TForm *form_;
};

QAccessibleInterface *makeInterface(const QString &, QObject *object)
{
    if (auto *standIn = dynamic_cast<LabelStandIn *>(object))
        return new LabelAccessible(standIn);
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *window = static_cast<QWidget *>(object);
    // FromWindow gives null for a widget that is no form's window, and nullptr is returned then.
    if (TForm *form = TForm::FromWindow(window))
        return new FormAccessible(window, form);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    // Later calls see the flag and return, so the factory is installed once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(makeInterface);
}
