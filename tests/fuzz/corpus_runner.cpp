// The main of the fuzz harnesses in the ordinary builds, where no fuzzing
// engine is linked: every file of the folders (or the files) named on the
// command line goes once through LLVMFuzzerTestOneInput, as libFuzzer
// replays a corpus. A harness that finds a fault aborts, which fails the test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace fs = std::filesystem;

namespace {

// In name order, so that a failing run names the same input each time.
std::vector<fs::path> inputsUnder(const fs::path &place)
{
    std::vector<fs::path> inputs;
    if (fs::is_directory(place)) {
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(place))
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
    } else if (fs::is_regular_file(place)) {
        inputs.push_back(place);
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::vector<std::uint8_t> bytesOf(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char *argv[])
{
    std::size_t ran = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> inputs = inputsUnder(argv[i]);
        if (inputs.empty()) {
            // A corpus folder that lost its inputs would pass having tested nothing.
            std::cerr << argv[i] << ": no inputs\n";
            return 1;
        }
        for (const fs::path &input : inputs) {
            std::cout << "Running: " << input.string() << std::endl; // named before a hang or crash
            const std::vector<std::uint8_t> bytes = bytesOf(input);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++ran;
        }
    }
    std::cout << "Ran " << ran << " inputs\n";
    return ran > 0 ? 0 : 1;
}
