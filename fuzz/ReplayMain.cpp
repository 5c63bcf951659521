// Replays saved inputs through a fuzz target without a fuzzing engine: every regular file in the
// folders (or the files) given on the command line is passed to LLVMFuzzerTestOneInput once, in
// name order. A fault in the reader, or a broken FUZZ_CHECK, ends the process abnormally and so
// fails the test. A missing folder is allowed (not every target has kept crash inputs), but at
// least one input must have been replayed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsIn(const std::filesystem::path& place)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (std::filesystem::is_regular_file(place, ec)) {
        files.push_back(place);
        return files;
    }
    if (!std::filesystem::is_directory(place, ec))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(place, ec)) {
        if (entry.is_regular_file(ec))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::filesystem::path& file : inputsIn(argv[i])) {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", file.c_str());
                return 1;
            }
            const std::vector<char> bytes { std::istreambuf_iterator<char>(in),
                std::istreambuf_iterator<char>() };
            // Printed before the call: after a crash the last line names the input that caused it.
            std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no inputs found\n");
        return 1;
    }
    return 0;
}
