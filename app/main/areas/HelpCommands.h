#pragma once

#include "app/main/base/ActionTable.h"
#include "app/main/base/CommandArea.h"

// The Help menu and the USB copy wizard of the Tools menu. The Show... routines also serve the links of
// the task panel's "Getting Started" page.
class tHelpCommands : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void CreateActions(tActionList &actions) override;
    void Create() override;

    void ShowContents();
    void ShowWhatIsNew();
    void ShowHomePage();
    // The help page of every key: each command with a key, under the menu it stands in, as the commands
    // have them now.
    QString KeysHelpPage() const;

private:
    static std::span<const tActionDefFor<tHelpCommands>> Table();
    void ac_Help_ContentsExecute() { ShowContents(); }
    void ac_Help_HomePageExecute() { ShowHomePage(); }
    void ac_Help_OpenSampleFileExecute();
    void ac_Help_CheckVersionExecute();
    void ac_Help_AboutExecute();
    void ac_Tools_FlashExecute();
};
