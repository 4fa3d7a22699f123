// libFuzzer target for the list-file reader: any bytes either are an unreadable list or read as
// records that survive writing and reading again unchanged.
#include "model/ListFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QList<Mac>> macs = readMacList(bytes);
    if (macs && readMacList(writeMacList(*macs)) != macs)
        std::abort();
    return 0;
}
