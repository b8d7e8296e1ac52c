/*
 * Creates the shared query set on first use, both callbacks empty until assigned.
 */
#include "88.Managers/TweenMgr/TweenWorldQueries.h"

namespace tdl {

TweenWorldQueries& TweenWorldQueries::Installed() {
    static TweenWorldQueries queries;
    return queries;
}

}  // namespace tdl
