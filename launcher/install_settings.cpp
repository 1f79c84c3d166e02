// install.ini's way through the program: read into the main window as it is
// made, kept in its labels (the hidden ones hold what only the other windows
// use), and read back by them through the accessors.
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

const std::string &TForm1::NewFolderName() const
{
    return Label7->Caption();
}

const std::string &TForm1::ArchivePath() const
{
    return Label8->Caption();
}

const std::string &TForm1::BasePath() const
{
    return Label9->Caption();
}
