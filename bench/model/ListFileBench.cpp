// Reading and writing the list file for lists far longer than anyone keeps, so a save per pause in
// typing stays cheap: bench/model/ListFileBench after a default build.
#include "model/ListFile.h"

#include <benchmark/benchmark.h>

namespace {

QList<Mac> longList(int count)
{
    QList<Mac> macs;
    for (int i = 0; i < count; ++i) {
        Mac mac = Mac::makeNew();
        mac.name = QStringLiteral("Studio Mac %1 “upstairs”").arg(i);
        mac.address = QStringLiteral("ana@studio-%1.tail1234.ts.net").arg(i);
        mac.user = QStringLiteral("ana");
        mac.symbol = QStringLiteral("macmini");
        mac.screen.port = 5900 + i % 10;
        mac.pinnedScreens = i % 5;
        macs.append(mac);
    }
    return macs;
}

void writeList(benchmark::State& state)
{
    const QList<Mac> macs = longList(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeMacList(macs));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void readList(benchmark::State& state)
{
    const QByteArray bytes = writeMacList(longList(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(readMacList(bytes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(writeList)->Arg(10)->Arg(1000);
BENCHMARK(readList)->Arg(10)->Arg(1000);
