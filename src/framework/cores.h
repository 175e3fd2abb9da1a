#pragma once
#include <sched.h>
#include <unistd.h>

#include <cstddef>

namespace velmora::fw {

/// The cores this process may run on: its CPU affinity (a `taskset` or a
/// container's CPU set confines it to fewer than the machine has), else the
/// online count. Every pool in the host and the web process is sized from it.
inline std::size_t usable_cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 1;
}

}  // namespace velmora::fw
