// libFuzzer target: the two in-place edits, in-game name change and
// conversion to 1.3, on any bytes written to a file.
//
// Afterwards the file is either byte for byte what it was, with the edit
// saying that it changed nothing, or exactly what the edit must make of it:
// the bytes are compared with an independent rebuild (the old content behind
// the edited places included), and the file parses again with the expected
// version, name and players (fixture/invariants.h). No temporary file is
// left in the folder.
#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fixture/invariants.h"
#include "fuzzcheck.h"

namespace {

// Where the inputs are written: a memory-backed folder where there is one,
// since every input is written and rewritten. Removed at exit.
const QString &folder()
{
    static const QString shm = QStringLiteral("/dev/shm");
    static const QTemporaryDir dir = QDir(shm).exists() ? QTemporaryDir(shm + QStringLiteral("/velkaro-fuzz-XXXXXX"))
                                                        : QTemporaryDir();
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        std::abort();
    }
    static const QString path = dir.path();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzQuietDebugOutput();
    folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FUZZ_REPORT(editInvariants(bytes, folder()));
    return 0;
}
