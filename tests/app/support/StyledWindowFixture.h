#pragma once

#include "app/oOptions.h"
#include "app/support/MainWindowFixture.h"
#include "app/support/StyledCards.h"

namespace qortest {

// A shown, unlocked window whose named styles, header style and "same properties" sets are the shipped ones:
// what the style and default-formatting tests restyle cards in. The program-wide "same properties" go back to
// the shipped ones afterwards.
class StyledWindowFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeWindow(false);
        Options().ac_File_Lock__checked = false;
        Options().CustomStyles.reset();
        Options().HeaderStyle.reset();
        Options().SameTextProperties.reset();
        Options().SameParaProperties.reset();
        window->SetToForm(true);
        window->show();
    }

    void TearDown() override
    {
        CloseWindow();
        RestoreSameProperties();
        MainWindowFixture::TearDown();
    }
};

} // namespace qortest
