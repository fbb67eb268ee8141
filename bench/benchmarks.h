#pragma once
// Benchmarks that depend on the shipped content, registered once every component class is known.
#include <string>

// Of the levels in the build's scene list, the one with the most components once started, so
// that the level figures follow the content as levels are added; empty when there is none.
std::string HeaviestLevel();

void RegisterSceneBenchmarks(const std::string& level);
void RegisterAutopilotBenchmark(const std::string& level);
void RegisterPhysicsBenchmarks(const std::string& level);
// The yard scenes of the block and crate figures: this many static blocks or resting crates.
inline constexpr int kYardBlocks = 256;
inline constexpr int kYardCrates = 64;
void RegisterRenderBenchmarks(const std::string& level);
void RegisterMemoryBenchmark(const std::string& level);
