// The settings reader: the main window's creation fills its titles, links and
// hidden labels from install.ini in the start-up folder.
#include "app/settings.h"
#include "base/letter_case.h"
#include "base/settings_file.h"
#include "launcher/main_window.h"

std::string basePathOf(const std::string &startupFolder)
{
    // The design's own rule, not joinPath(): one separator always, so at the
    // root the base path is "//", and the captions built on it keep that.
    return startupFolder + "/";
}

void TForm1::FormCreate(TObject *)
{
    const SettingsLines settings = readSettingsFile(pathAsStored(SettingsFileName));
    Label1->SetCaption(settings.title);
    Label2->SetCaption(settings.subtitle);
    Label5->SetCaption(settings.informationFile);
    Label6->SetCaption(settings.descriptionFile);
    Label7->SetCaption(settings.newFolderName);
    const std::string basePath = basePathOf(DirectoryListBox1->Directory());
    Label8->SetCaption(basePath + settings.archiveName);
    Label9->SetCaption(basePath);
}
