#pragma once

#include "app/help/WebSite.h"
#include "app/support/MainWindowFixture.h"

#include <QList>
#include <QUrl>

namespace qortest {

// A main window on settings of the test's own; what the desktop would open is recorded instead.
class OpenRecordingFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        SetShellOpenHook([this](const QUrl &url) {
            fOpened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        SetShellOpenHook({});
        MainWindowFixture::TearDown();
    }

    QList<QUrl> fOpened;
};

} // namespace qortest
