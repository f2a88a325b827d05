// A card file opened in the main window: its groups become the group tabs, every tab is visited, and
// every card's body is shown in the editor, a body that cannot be read by the salvage that shows what
// can be. Messages go to the prompt hook, which answers them at once on the offscreen platform.
#define QORFUZZ_WIDGETS
#include "app/controls/mcTabs.h"
#include "app/main/window/Tf_Main.h"
#include "fuzz/FuzzSupport.h"
#include "platform/system/PromptHook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// The window reads and writes settings, a clipboard file and dictionaries: all of them in a home of
// its own, made before the application object starts (which is when the folders are looked up).
struct PrivateHome
{
    QTemporaryDir home;

    PrivateHome()
    {
        if (!home.isValid())
            std::abort();
        const auto folder = [this](const char *name) {
            const QString path = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            return QFile::encodeName(path);
        };
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_CONFIG_HOME", folder(".config"));
        qputenv("XDG_DATA_HOME", folder("data"));
        qputenv("XDG_CACHE_HOME", folder("cache"));
        qputenv("TMPDIR", folder("tmp"));
        qputenv("DICPATH", folder("system-dictionaries"));
        qunsetenv("XDG_RUNTIME_DIR");
    }
};

PrivateHome privateHome;

// Bounds that keep one input quick however many tabs or cards it makes.
constexpr int kMaxTabs = 64;
constexpr int kMaxCards = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Never destroyed: at exit Qt's own storage goes first.
    static Tf_Main *const window = new Tf_Main;
    // Two names in turn: the file opened is never the one the window already shows.
    static int turn = 0;
    const QString name =
        privateHome.home.filePath(turn++ % 2 ? QStringLiteral("b.qorx") : QStringLiteral("a.qorx"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size))
            std::abort();
    }
    PromptHook::Reset();
    // Nothing asks to save the previous input's file.
    window->SetModified(false);
    window->OpenFile(name);
    const int tabs = std::min(window->ts_Groups()->TabCount(), kMaxTabs);
    for (int i = 0; i < tabs; ++i)
        window->GoToNextTab();
    window->GoToAllGroups();
    for (int i = 0; i < kMaxCards && window->GotoCardInd(i); ++i) {
    }
    QCoreApplication::processEvents();
    return 0;
}
