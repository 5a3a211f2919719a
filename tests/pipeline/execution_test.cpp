// The work of a run shared among threads: the chunks of a range, each stage
// split among 2 to 40 threads against the same stage in one, whole files
// made in process with several thread counts, and the progress reports.
// Built alone and run under ThreadSanitizer as well.
#include "world/execution.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <thread>
#include <tuple>
#include <vector>

#include "pipeline/classify.hpp"
#include "pipeline/ice_caps.hpp"
#include "pipeline/ice_regions.hpp"
#include "pipeline/run_sequence.hpp"
#include "world/world_map.hpp"
#include "support/answers.hpp"
#include "support/in_process_run.hpp"
#include "support/maps.hpp"
#include "support/test_cases.hpp"
#include "terrain/fault.hpp"
#include "terrain/random.hpp"

namespace {

using world::Chunk;
using world::Execution;
using world::Stage;
using testsupport::CaseName;

// The pool every threaded case here shares, as a process does.
world::ThreadPool& Pool() {
    static world::ThreadPool pool(7);
    return pool;
}

Execution InThreads(std::int32_t threads) {
    return {.Threads = threads, .Reports = {}, .Pool = &Pool()};
}

// Thread counts besides 1: a few, one that divides no map width here, more
// than the cores of CI, and more than the columns of the small maps.
constexpr std::array<std::int32_t, 5> ThreadCounts{2, 3, 8, 18, 40};

// Chunks.

TEST(ChunkOf, ChunksCoverTheRangeInOrderWithSizesOneApart) {
    for (const std::int32_t n : {1, 2, 7, 8, 9, 100, 12868}) {
        for (const std::int32_t threads : {1, 2, 3, 8, 15, 300}) {
            const std::int32_t chunks = world::ChunkCount(threads, n);
            EXPECT_EQ(chunks, std::min({threads, n, world::MaxThreads})) << n << " " << threads;
            std::int32_t next = 0;
            for (std::int32_t k = 0; k < chunks; ++k) {
                const Chunk chunk = world::ChunkOf(n, chunks, k);
                EXPECT_EQ(chunk.First, next) << n << " items, chunk " << k;
                const std::int32_t size = chunk.End - chunk.First;
                EXPECT_TRUE(size == n / chunks || size == n / chunks + 1) << n << " " << k;
                next = chunk.End;
            }
            EXPECT_EQ(next, n) << n << " items in " << chunks;
        }
    }
}

TEST(ChunkCount, NoItemsMakeNoChunkAndAtLeastOneThreadIsUsed) {
    EXPECT_EQ(world::ChunkCount(8, 0), 0);
    EXPECT_EQ(world::ChunkCount(0, 5), 1);
    EXPECT_EQ(world::ChunkCount(-3, 5), 1);
}

TEST(ThreadsFor, StartsAThreadOnlyForAWholeGrainOfItems) {
    EXPECT_EQ(world::ThreadsFor(8, 100, 512), 1);   // less than one grain
    EXPECT_EQ(world::ThreadsFor(8, 1535, 512), 2);  // two whole grains
    EXPECT_EQ(world::ThreadsFor(8, 82800000, 65536), 8);
    EXPECT_EQ(world::ThreadsFor(1, 82800000, 1), 1);
}

TEST(ForEachChunk, RunsEveryChunkOnceTheFirstInTheCallingThread) {
    for (const std::int32_t threads : {1, 3, 8, 40}) {
        constexpr std::int32_t Items = 20;
        std::array<std::atomic<int>, Items> visits{};
        std::atomic<int> chunks_run{0};
        std::thread::id first_chunk_thread;
        world::ForEachChunk(&Pool(), threads, Items, [&](std::int32_t k, Chunk chunk) {
            if (k == 0) first_chunk_thread = std::this_thread::get_id();
            for (std::int32_t i = chunk.First; i < chunk.End; ++i)
                ++visits[static_cast<std::size_t>(i)];
            ++chunks_run;
        });
        EXPECT_EQ(chunks_run, std::min(threads, Items)) << threads;
        EXPECT_EQ(first_chunk_thread, std::this_thread::get_id());
        for (const std::atomic<int>& count : visits) EXPECT_EQ(count, 1) << threads;
    }
    bool ran = false;
    world::ForEachChunk(&Pool(), 4, 0, [&](std::int32_t, Chunk) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST(ForEachChunk, WithoutAPoolRunsTheSameChunksInOrderInTheCallingThread) {
    std::vector<std::int32_t> firsts;
    world::ForEachChunk(nullptr, 3, 10, [&](std::int32_t k, Chunk chunk) {
        EXPECT_EQ(chunk.First, world::ChunkOf(10, 3, k).First);
        firsts.push_back(chunk.First);
    });
    EXPECT_EQ(firsts, (std::vector<std::int32_t>{0, 4, 7}));
}

// Callers in several threads at once, each task of theirs running a job of
// its own in the same pool: every task of every job runs once.
TEST(ThreadPool, RunsEveryTaskOnceForCallersInSeveralThreadsAndInsideTasks) {
    for (const std::int32_t helpers : {0, 1, 7}) {
        world::ThreadPool pool(helpers);
        EXPECT_EQ(pool.Helpers(), helpers);
        constexpr std::int32_t Callers = 4, Tasks = 6, Inner = 5;
        std::array<std::atomic<int>, Callers * Tasks * Inner> runs{};
        const auto call = [&](std::int32_t caller) {
            const std::thread::id own = std::this_thread::get_id();
            pool.Run(Tasks, [&](std::int32_t k) {
                if (k == 0) {
                    EXPECT_EQ(std::this_thread::get_id(), own);
                }
                pool.Run(Inner, [&](std::int32_t j) {
                    ++runs[static_cast<std::size_t>((caller * Tasks + k) * Inner + j)];
                });
            });
        };
        std::vector<std::thread> callers;
        for (std::int32_t caller = 1; caller < Callers; ++caller) callers.emplace_back(call, caller);
        call(0);
        for (std::thread& caller : callers) caller.join();
        for (const std::atomic<int>& count : runs) EXPECT_EQ(count, 1) << helpers << " helpers";
    }
}

// Stages.

struct MapCase {
    const char* name;
    std::int32_t height, projection;
    std::int32_t seed, iterations;
};

// Every map shape, widths that no thread count divides, odd widths, maps
// with fewer visited columns than threads, and the largest map the dialogue
// asks for.
constexpr std::array<MapCase, 6> Maps{{
    {"Square36x18", 18, 0, 3, 400},        // 18 visited columns: one each for 18 threads
    {"Globe53x26", 17, 2, 5, 300},         // odd width: the last column is not mirrored
    {"Mercator80x51", 51, 1, 11, 300},     // 40 visited columns
    {"SingleRow3x1", 1, 2, 2, 20},         // one visited column
    {"Stereographic9x3", 3, 5, 7, 50},     // four visited columns
    {"DialogueSquare1024x512", 512, 0, 12345, 5000},
}};

class ThreadedStage : public testing::TestWithParam<MapCase> {
protected:
    world::MapSize Size() const { return world::SizeMap(GetParam().height, world::ProjectionType{GetParam().projection}); }
    terrain::RowRule Rule() const {
        return GetParam().projection == 1 ? terrain::RowRule::Mercator : terrain::RowRule::Square;
    }

    // The steps of the case's seeded faults recorded with threads; with
    // extra circles appended.
    std::vector<std::int32_t> Steps(std::int32_t threads,
                                    std::span<const terrain::FaultDraws> extra = {}) const {
        world::WorldMap world;
        EXPECT_EQ(world::SetUpWorldMap(world, Size()), world::Result::Done);
        terrain::RandomSource random;
        terrain::srand(random, GetParam().seed);
        std::vector<terrain::FaultCircle> circles;
        for (std::int32_t i = 0; i < GetParam().iterations; ++i)
            circles.push_back(terrain::MakeFaultCircle(terrain::DrawFault(random), world.XRange));
        for (const terrain::FaultDraws& draws : extra)
            circles.push_back(terrain::MakeFaultCircle(draws, world.XRange));
        terrain::FaultGenerator faults(world, random);
        faults.RecordFaults(circles, Rule(), InThreads(threads));
        return testsupport::Cells(world);
    }
};

// Draws whose steps reach row 0 of the next column on the 36 x 18 and 53 x 26
// maps (the fault tests name them), so that with one column per thread the
// step lands in another thread's column.
constexpr std::array<terrain::FaultDraws, 3> EdgeDraws{{
    {0, 0, 2147483630},
    {1, 0, 20260037},
    {0, 0, 0},
}};

TEST_P(ThreadedStage, FaultsInThreadsRecordTheStepsOfOneFaultAtATime) {
    const MapCase& c = GetParam();
    world::WorldMap world;
    ASSERT_EQ(world::SetUpWorldMap(world, Size()), world::Result::Done);
    terrain::RandomSource random;
    terrain::srand(random, c.seed);
    terrain::FaultGenerator faults(world, random);
    for (std::int32_t i = 0; i < c.iterations; ++i) {
        if (Rule() == terrain::RowRule::Mercator)
            faults.GenerateMercatorWorldMap();
        else
            faults.GenerateSquareWorldMap();
    }
    for (const terrain::FaultDraws& draws : EdgeDraws)
        faults.RecordFault(terrain::MakeFaultCircle(draws, world.XRange), Rule(), 0,
                           faults.VisitedColumns());
    const std::vector<std::int32_t> one_at_a_time = testsupport::Cells(world);

    EXPECT_EQ(Steps(1, EdgeDraws), one_at_a_time);
    for (const std::int32_t threads : ThreadCounts)
        EXPECT_EQ(Steps(threads, EdgeDraws), one_at_a_time) << threads << " threads";
}

TEST_P(ThreadedStage, HeightsHistogramAndColoursInThreadsAreThoseOfOneThread) {
    const MapCase& c = GetParam();
    const auto classified = [&](std::int32_t threads, std::int32_t colour_mode) {
        world::WorldMap world = testsupport::FaultSteps(Size(), c.seed, c.iterations);
        pipeline::Classification classify;
        EXPECT_EQ(pipeline::FindSeaLevel(world, classify, 60, InThreads(threads)), world::Result::Done);
        const std::vector<std::int32_t> heights = testsupport::Cells(world);
        pipeline::ColourCells(world, classify, colour_mode, InThreads(threads));
        return std::tuple(heights, classify.Histogram, classify.MinHeight, classify.MaxHeight,
                          classify.SeaLevel, testsupport::Cells(world));
    };
    for (const std::int32_t colour_mode : {0, 1}) {
        const auto one = classified(1, colour_mode);
        for (const std::int32_t threads : ThreadCounts)
            EXPECT_TRUE(classified(threads, colour_mode) == one)
                << threads << " threads, colour mode " << colour_mode;
    }
}

INSTANTIATE_TEST_SUITE_P(Maps, ThreadedStage, testing::ValuesIn(Maps), CaseName<MapCase>);

// Ice caps.

// The ice caps the fills of one thread grow, then those of the regions
// labelled in threads (which only the larger maps take), on the same map.
void ExpectTheCapsOfTheFills(const world::WorldMap& map, std::int32_t percentage) {
    world::WorldMap filled = testsupport::ColumnMap(map.XRange, map.YRange, testsupport::Cells(map));
    pipeline::IceCapState IceCaps;
    ASSERT_TRUE(pipeline::GrowIceCaps(filled, IceCaps, percentage));
    for (const std::int32_t threads : {2, 3, 8}) {
        world::WorldMap labelled =
            testsupport::ColumnMap(map.XRange, map.YRange, testsupport::Cells(map));
        ASSERT_TRUE(pipeline::GrowIceCapsByRegions(labelled, percentage, InThreads(threads)));
        EXPECT_TRUE(testsupport::Cells(labelled) == testsupport::Cells(filled))
            << map.XRange << " x " << map.YRange << ", " << percentage << "% ice, " << threads
            << " threads";
    }
}

// Random maps of a few indices, in patches that make regions of every shape:
// across the seam, touching row 0 from below, in row 0 alone, one cell; rings
// of 1 to 3 columns and maps of 1 to 3 rows; some cells ice already.
TEST(ThreadedIceCaps, FreezeTheCellsOfTheFillsOfOneThread) {
    std::mt19937 engine(25);
    constexpr std::array<std::int32_t, 6> Indices{1, 2, 15, 16, 31, 40};
    for (const auto& [columns, rows] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {1, 1}, {2, 1}, {3, 2}, {5, 3}, {16, 8}, {37, 17}, {64, 64}, {201, 45}}) {
        for (std::int32_t map_number = 0; map_number < 6; ++map_number) {
            world::WorldMap map = testsupport::EmptyMap(columns, rows);
            // patches: a cell takes the index of a neighbour above or to the left, or a new one
            for (std::int32_t x = 0; x < columns; ++x) {
                for (std::int32_t y = 0; y < rows; ++y) {
                    const auto roll = engine() % 8;
                    std::int32_t v = Indices[engine() % Indices.size()];
                    if (roll < 3 && y > 0) v = map.Cell(x, y - 1);
                    if (roll >= 3 && roll < 6 && x > 0) v = map.Cell(x - 1, y);
                    map.Cell(x, y) = v;
                }
            }
            for (const std::int32_t percentage : {0, 1, 5, 10, 20, 50, 70, 100})
                ExpectTheCapsOfTheFills(map, percentage);
        }
    }
}

// Coloured planets of every map kind.
TEST(ThreadedIceCaps, OfPlanetsAreThoseOfTheFills) {
    for (const std::int32_t projection : {0, 1, 2, 5}) {
        pipeline::Planet planet;
        world::Answers answers;
        answers.Seed = 7;
        answers.MapHeight = 150;
        answers.Iterations = 800;
        ASSERT_EQ(pipeline::BuildHeights(planet, answers, world::ProjectionType{projection}),
                  world::Result::Done);
        pipeline::ColourCells(planet.World, planet.Classify, 0);
        for (const std::int32_t percentage : {3, 8, 30}) ExpectTheCapsOfTheFills(planet.World, percentage);
    }
}

bool AllocateCells(world::HeapBlock<std::int32_t>& block, std::size_t count) {
    return block.Allocate(count);
}

// A sine table filled with 2, which no sine is, so that an entry left out shows.
bool AllocateFilledSines(world::HeapBlock<float>& block, std::size_t count) {
    if (!block.Allocate(count)) return false;
    std::fill(block.begin(), block.end(), 2.0f);
    return true;
}

// The sine table is shared out only from two grains of 4096 columns: the
// widest maps, the square one of 8192 columns and the discs of 12867 (the
// table depends on the columns alone, so one row does).
TEST(ThreadedSineTable, OfTheWidestMapsIsThatOfOneThread) {
    const world::Allocator filled{AllocateCells, AllocateFilledSines};
    for (const std::int32_t columns : {8192, 12867}) {
        const auto table = [&](std::int32_t threads) {
            world::WorldMap world;
            EXPECT_EQ(world::SetUpWorldMap(world, {columns, 1}, filled, InThreads(threads)),
                      world::Result::Done);
            return std::vector<float>(world.SinIterPhi.begin(), world.SinIterPhi.end());
        };
        const std::vector<float> one = table(1);
        ASSERT_EQ(one.size(), 2 * static_cast<std::size_t>(columns));
        EXPECT_EQ(std::count(one.begin(), one.end(), 2.0f), 0);
        for (const std::int32_t threads : ThreadCounts)
            EXPECT_TRUE(table(threads) == one) << columns << " columns, " << threads << " threads";
    }
}

// Whole files.

// Every projection, both colour modes, the largest maps the dialogue asks
// for, and maps narrower than the threads.
constexpr std::array<testsupport::NamedAnswers, 8> Files{{
    {"DialogueSquare", {12345, 512, 5000, 65, 8, 0, 0, 0}},
    {"DialogueDisc", {54321, 512, 5000, 65, 8, 30, 0, 2}},
    {"MercatorTwoColours", {11, 51, 300, 40, 10, 90, 1, 1}},
    {"OrthographicNP", {0, 33, 200, 50, 20, 360, 0, 3}},
    {"StereographicSP", {5, 41, 400, 80, 30, 1, 0, 6}},
    {"GnomicSPTwoColours", {8, 64, 600, 65, 8, 200, 1, 8}},
    {"TinyOrthographicSP", {6, 3, 20, 50, 10, 0, 0, 4}},  // 9 x 4: four visited columns
    {"OneRowSquare", {9, 1, 1, 100, 0, 0, 0, 0}},         // 2 x 1: one column, one row
}};

class ThreadedRun : public testing::TestWithParam<testsupport::NamedAnswers> {};

TEST_P(ThreadedRun, GivesTheBytesOfOneThreadForAnyThreadCount) {
    const testsupport::RunAnswers& a = GetParam().answers;
    const std::vector<unsigned char> one = inprocess::RunInProcess(a);
    ASSERT_FALSE(one.empty());
    for (const std::int32_t threads : {2, 3, 8}) {
        EXPECT_TRUE(inprocess::RunInProcess(a, InThreads(threads)) == one)
            << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(AnswerSets, ThreadedRun, testing::ValuesIn(Files), CaseName<testsupport::NamedAnswers>);

// Progress.

struct Report {
    std::thread::id thread;
    Stage stage;
    std::int64_t done, total;
};

bool Record(void* context, Stage stage, std::int64_t done, std::int64_t total) {
    static_cast<std::vector<Report>*>(context)->push_back(
        {std::this_thread::get_id(), stage, done, total});
    return true;
}

// What a run in four threads reports: from the calling thread only, the
// stages in order, each share between 0 and 1, never going back within a
// stage, and every stage ending complete.
TEST(Progress, StagesComeInOrderFromTheCallingThreadAndEachEndsComplete) {
    for (const std::int32_t colour_mode : {0, 1}) {
        std::vector<Report> reports;
        const Execution run{.Threads = 4,
                            .Reports = {.Report = Record, .Context = &reports},
                            .Pool = &Pool()};
        const testsupport::RunAnswers a{3, 100, 700, 60, 10, 0, colour_mode, 2};
        EXPECT_FALSE(inprocess::RunInProcess(a, run).empty());
        ASSERT_FALSE(reports.empty());
        std::vector<Stage> ended;
        double share = 0.0;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const Report& r = reports[i];
            EXPECT_EQ(r.thread, std::this_thread::get_id());
            ASSERT_TRUE(r.done >= 0 && r.done <= r.total && r.total > 0) << i;
            const double now = static_cast<double>(r.done) / static_cast<double>(r.total);
            if (i > 0 && r.stage == reports[i - 1].stage) {
                EXPECT_GE(now, share) << "report " << i;
            } else {
                EXPECT_TRUE(ended.empty() || r.stage > ended.back()) << "report " << i;
            }
            share = now;
            if (r.done == r.total && (ended.empty() || ended.back() != r.stage))
                ended.push_back(r.stage);
        }
        EXPECT_EQ(ended, (std::vector<Stage>{Stage::Faults, Stage::Heights, Stage::Colours,
                                             Stage::Drawing, Stage::Writing}));
    }
}

}  // namespace
