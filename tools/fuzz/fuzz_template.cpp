// Feeds arbitrary bytes to the report template reader, then builds what it reads against a
// small data set. A template either loads or is refused with a message; a loaded one builds
// or fails with a message, and saves to a text that loads again.

#include "FuzzReportData.h"

#include "platform/report/Engine.h"
#include "platform/report/Template.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    report::Template t;
    const report::LoadResult loaded = t.loadFromData(xml);
    if (!loaded.ok()) {
        if (loaded.message.isEmpty())
            __builtin_trap();
        return 0;
    }
    report::Template again;
    if (!again.loadFromData(t.toXml()).ok())
        __builtin_trap();

    report::Engine engine;
    // A template that loops in its script must stop the build, not the fuzzer.
    engine.setScriptTimeLimit(300);
    engine.setBuildTimeLimit(2000);
    fuzzsupport::addExampleData(engine);
    engine.setTemplate(t);
    if (!engine.prepare() && engine.errorString().isEmpty())
        __builtin_trap();
    return 0;
}
