// A durable write of a 20 MiB photo: write_file_atomically against the floor
// of a plain write + fsync + rename of the same bytes in the same folder,
// interleaved in one run so both see the same disk. Run by hand:
//   cmake-build/test/bench_durable_write [folder] [rounds]
// The files go into a fresh folder made inside [folder], and only that
// folder is removed at the end: the folder named may be a shared one.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "main/file_io.h"

namespace {
using clock_type = std::chrono::steady_clock;

double plain_write(const std::string& folder, const std::vector<std::uint8_t>& data) {
    const auto t0 = clock_type::now();
    const auto temp = folder + "/plain.tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0) {
        std::perror("plain write");
        std::exit(1);
    }
    ::close(fd);
    if (::rename(temp.c_str(), (folder + "/plain.jpg").c_str()) != 0) std::exit(1);
    const double seconds = std::chrono::duration<double>(clock_type::now() - t0).count();
    // The host's write flushes the folder after its rename; this one is
    // flushed outside its timing, or the host's flush would commit it.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return seconds;
}

double host_write(const std::string& folder, const std::vector<std::uint8_t>& data) {
    const auto t0 = clock_type::now();
    auto st = velmora::host::write_file_atomically(folder + "/host.jpg", data.data(), data.size());
    if (!st) {
        std::fprintf(stderr, "host write: %s\n", st.error_text().c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

void report(const char* what, std::vector<double> mbs) {
    std::sort(mbs.begin(), mbs.end());
    std::printf("%-28s median %7.1f MB/s  range %7.1f - %7.1f\n", what, mbs[mbs.size() / 2], mbs.front(), mbs.back());
}
}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string parent = argc > 1 ? argv[1] : fs::current_path().string();
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 9;
    fs::create_directories(parent);
    std::string pattern = (fs::path(parent) / "durable-write-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    std::vector<std::uint8_t> data(20u << 20);
    std::mt19937 random(1);
    for (auto& b : data) b = static_cast<std::uint8_t>(random());
    std::vector<double> plain, host, ratio;
    plain_write(folder, data);  // warm-up: both targets exist before timing
    host_write(folder, data);
    for (int i = 0; i < rounds; ++i) {
        const double mb = static_cast<double>(data.size()) / 1e6;
        // Alternate the order so neither always follows the other's flush.
        const double p = i % 2 ? plain_write(folder, data) : 0;
        const double h = host_write(folder, data);
        const double p2 = i % 2 ? p : plain_write(folder, data);
        plain.push_back(mb / p2);
        host.push_back(mb / h);
        ratio.push_back(p2 / h);
    }
    std::printf("20 MiB into %s, %d rounds\n", folder.c_str(), rounds);
    report("write + fsync + rename", plain);
    report("write_file_atomically", host);
    std::sort(ratio.begin(), ratio.end());
    std::printf("%-28s median %7.2f x     range %7.2f - %7.2f\n", "host / plain (per round)", ratio[ratio.size() / 2],
                ratio.front(), ratio.back());
    fs::remove_all(folder);
}
