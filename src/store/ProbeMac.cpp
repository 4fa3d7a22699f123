// Placeholder until the reachability probe lands.
#include "store/ProbeMac.h"

void probeMac(const Mac&, QObject*, std::function<void(Availability)> done, double)
{
    done(Availability {});
}
