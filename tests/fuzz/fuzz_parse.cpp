// libFuzzer target: the parse of a replay head from any bytes.
//
// Whatever the bytes, the parse must end with one of its result codes, read
// nothing outside the data (the parse reads the fuzzer's buffer in place, so
// AddressSanitizer sees every stray byte), do nothing undefined, and do no
// more work than the size of the data warrants (fixture/invariants.h).
#include <cstdint>

#include "fixture/invariants.h"
#include "fuzzcheck.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzQuietDebugOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    FUZZ_REPORT(parseInvariants(bytes));
    return 0;
}
