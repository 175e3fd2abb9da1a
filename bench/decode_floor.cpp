// The in-process floor of an import's thumbnails: every file read and
// decoded at 1/8 scale by libjpeg-turbo on every usable core within one
// process, so no process start or pipe is counted. Prints the milliseconds
// per photo and a checksum of the decoded pixels (so the work is not skipped).
//
//   decode_floor <threads> <file>...
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: decode_floor <threads> <file>...\n");
        return 2;
    }
    const int threads_wanted = std::max(1, std::atoi(argv[1]));
    std::vector<const char*> files(argv + 2, argv + argc);
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned long long> sum{0};
    std::atomic<bool> failed{false};
    const auto start = std::chrono::steady_clock::now();
    auto worker = [&] {
        tjhandle tj = tjInitDecompress();
        std::vector<unsigned char> out;
        for (std::size_t i = next++; i < files.size(); i = next++) {
            // One read of the whole file (a per-character stream iterator would cost more than the decode).
            std::ifstream in(files[i], std::ios::binary | std::ios::ate);
            std::vector<unsigned char> jpeg(static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg())));
            in.seekg(0);
            in.read(reinterpret_cast<char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
            int w = 0, h = 0, sub = 0, space = 0;
            if (tjDecompressHeader3(tj, jpeg.data(), jpeg.size(), &w, &h, &sub, &space) != 0) {
                failed = true;
                continue;
            }
            const int sw = (w + 7) / 8, sh = (h + 7) / 8;
            out.resize(static_cast<std::size_t>(sw) * sh * 4);
            if (tjDecompress2(tj, jpeg.data(), jpeg.size(), out.data(), sw, 0, sh, TJPF_RGBA, 0) != 0) {
                failed = true;
                continue;
            }
            unsigned long long s = 0;
            for (unsigned char b : out) s += b;
            sum += s;
        }
        tjDestroy(tj);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < threads_wanted; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f %llu\n", ms / static_cast<double>(files.size()), static_cast<unsigned long long>(sum));
    return failed ? 1 : 0;
}
