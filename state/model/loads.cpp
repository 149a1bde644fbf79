#include "state/model/loads.h"

namespace state {

bool RepoLoadsInFlight::request_primary_refresh_batch(PendingLogLoad load)
{
    if (in_flight != 0 || requested_again != 0 || queued_log_load)
        return false;
    in_flight = load_bits::primary_refresh;
    ++log_request_seq;
    log_load = std::pair { log_request_seq, std::move(load) };
    return true;
}

bool RepoLoadsInFlight::request(uint32_t bit)
{
    if ((in_flight & bit) == 0) {
        in_flight |= bit;
        return true;
    }
    requested_again |= bit;
    return false;
}

bool RepoLoadsInFlight::finish(uint32_t bit)
{
    in_flight &= ~bit;
    if ((requested_again & bit) != 0) {
        requested_again &= ~bit;
        in_flight |= bit;
        return true;
    }
    return false;
}

void RepoLoadsInFlight::clear()
{
    in_flight = 0;
    requested_again = 0;
    queued_log_load.reset();
    log_load.reset();
}

}
