#pragma once
// The two tests the helper can run, and the test data they send.
#include "helper/TestContext.h"

#include <cstdint>
#include <random>
#include <vector>

namespace helper {

// Writes and reads the test file in the chosen folder.
void runFolderTest(const TestParameters& parameters, TestResults& results, TestReporter& reporter);

// Exchanges the same amounts with Kavo Server over TCP.
void runServerTest(const TestParameters& parameters, TestResults& results, TestReporter& reporter);

// Test data: count bytes, each drawn uniformly from 32..126; empty for count <= 0.
std::vector<char> buildTestData(std::int64_t count);
void fillTestData(std::vector<char>& buffer, std::int64_t count);

// A uniform whole number in [low, high].
std::uint64_t randomBetween(std::uint64_t low, std::uint64_t high);

} // namespace helper
