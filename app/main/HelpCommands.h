#pragma once

#include "app/main/ActionTable.h"
#include "app/main/CommandArea.h"

// The Help menu and the USB copy wizard of the Tools menu. The Show... routines also serve the links of
// the task panel's "Getting Started" page.
class tHelpCommands : public tCommandArea
{
    Q_OBJECT

public:
    using tCommandArea::tCommandArea;

    void CreateActions(tActionList &actions) override;

    void ShowContents();
    void ShowWhatIsNew();
    void ShowHomePage();

private:
    static std::span<const tActionDefFor<tHelpCommands>> Table();
    void ac_Help_ContentsExecute() { ShowContents(); }
    void ac_Help_HomePageExecute() { ShowHomePage(); }
    void ac_Help_OpenSampleFileExecute();
    void ac_Help_CheckVersionExecute();
    void ac_Help_AboutExecute();
    void ac_Tools_FlashExecute();
};
