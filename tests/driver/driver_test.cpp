// The one driver: the files of a run in their order, every file handed to
// the sink once, the stop at the first failure or cancellation, and the
// planets kept for the library.
#include "driver/driver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "export/mesh.hpp"
#include "pipeline/run_sequence.hpp"
#include "support/in_process_run.hpp"
#include "support/memory_stream.hpp"
#include "support/test_cases.hpp"

namespace {

using driver::FileFormat;
using driver::FileItem;
using driver::Product;
using driver::ProductKind;
using world::ProjectionType;
using world::Result;

struct NameCase {
    const char* name;
    const char* file;
    std::optional<FileFormat> format;
};

const NameCase NameCases[] = {
    {"Gif", "planet.gif", FileFormat::Gif},
    {"Png", "heights.png", FileFormat::Png},
    {"Pgm", "maps/heights.pgm", FileFormat::Pgm},
    {"PatternEndingInPng", "h-%s-%p.png", FileFormat::Png},
    {"PngInTheMiddle", "heights.png.jpg", std::nullopt},
    {"R16", "heights.r16", FileFormat::Raw},
    {"Raw", "h-%s.raw", FileFormat::Raw},
    {"Tif", "heights.tif", FileFormat::GeoTiff},
    {"Tiff", "heights.tiff", FileFormat::GeoTiff},
    {"TifInTheMiddle", "heights.tif.txt", std::nullopt},
    {"NoDot", "heightspng", std::nullopt},
    {"DirectoryCalledPng", "x.png/heights", std::nullopt},
    // the ending's case does not matter
    {"PngInCapitals", "HEIGHTS.PNG", FileFormat::Png},
    {"PgmInMixedCase", "heights.Pgm", FileFormat::Pgm},
    {"GifInCapitals", "planet.GIF", FileFormat::Gif},
    {"Glb", "planet-%s.glb", FileFormat::Glb},
    {"GlbInCapitals", "PLANET.GLB", FileFormat::Glb},
    {"GltfText", "planet.gltf", std::nullopt},
};

class FormatOfName : public testing::TestWithParam<NameCase> {};

TEST_P(FormatOfName, FollowsTheEndingOfTheName) {
    EXPECT_EQ(driver::FormatOfName(GetParam().file), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Names, FormatOfName, testing::ValuesIn(NameCases),
                         testsupport::CaseName<NameCase>);

// Keeps what the run hands it, and fails the put numbered FailAt (from 0).
class RecordingSink final : public driver::Sink {
public:
    explicit RecordingSink(std::optional<std::size_t> fail_at = std::nullopt) : FailAt(fail_at) {}

    Result Put(const FileItem& item, const driver::Content& content) override {
        Items.push_back(item);
        Files.push_back(testsupport::WrittenBytes([&](std::FILE* fp) { return content(fp); }));
        return Items.size() - 1 == FailAt ? Result::WriteError : Result::Done;
    }
    void Keep(pipeline::Planet&& planet) override { Kept.push_back(std::move(planet)); }

    std::optional<std::size_t> FailAt;
    std::vector<FileItem> Items;
    std::vector<std::vector<unsigned char>> Files;
    std::vector<pipeline::Planet> Kept;
};

constexpr std::array<driver::SeedRange, 1> TwoSeeds{{{3, 4}}};
constexpr std::array<ProjectionType, 4> MixedKinds{ProjectionType::Square, ProjectionType::Spherical,
                                                   ProjectionType::Mercator,
                                                   ProjectionType::OrthographicNP};
constexpr std::array<Product, 2> HeightmapAndGif{{{ProductKind::Heightmap, FileFormat::Pgm},
                                                  {ProductKind::Picture, FileFormat::Gif}}};

driver::RunDescription SmallRun() {
    driver::RunDescription run;
    run.Planet.MapHeight = 12;
    run.Planet.Iterations = 40;
    run.Seeds = TwoSeeds;
    run.Projections = MixedKinds;
    run.Products = HeightmapAndGif;
    return run;
}

// Seed by seed; each map kind in the order of its first projection, its
// heightmap before its pictures, the orthographic view with the Spherical
// planet.
const std::vector<FileItem> SmallRunFiles = [] {
    std::vector<FileItem> files;
    for (const std::int32_t seed : {3, 4}) {
        files.insert(files.end(), {{0, seed, ProjectionType::Square},
                                   {1, seed, ProjectionType::Square},
                                   {0, seed, ProjectionType::Spherical},
                                   {1, seed, ProjectionType::Spherical},
                                   {1, seed, ProjectionType::OrthographicNP},
                                   {0, seed, ProjectionType::Mercator},
                                   {1, seed, ProjectionType::Mercator}});
    }
    return files;
}();

TEST(FilesOf, ListsSeedsThenMapKindsWithTheirHeightmapsFirst) {
    EXPECT_TRUE(driver::FilesOf(SmallRun()) == SmallRunFiles);
}

TEST(Run, HandsTheSinkEveryFileOnceInTheListedOrderWithTheStagesBytes) {
    RecordingSink sink;
    ASSERT_EQ(driver::Run(SmallRun(), sink), Result::Done);
    EXPECT_TRUE(sink.Items == SmallRunFiles);
    // The picture of seed 4 in the orthographic view is the stages' own.
    const testsupport::RunAnswers a{4, 12, 40, 65, 8, 0, 0, 3};
    EXPECT_EQ(sink.Files[11], inprocess::RunInProcess(a));
}

// The mesh comes with the texture, after the files of the heights, before
// the pictures; its heights are kept for it, its bytes the writer's own.
TEST(Run, MakesTheMeshAfterTheHeightsFromTheColouredPlanet) {
    constexpr std::array<Product, 3> products{{{ProductKind::Picture, FileFormat::Png},
                                               {ProductKind::Mesh, FileFormat::Glb},
                                               {ProductKind::Heightmap, FileFormat::Png}}};
    constexpr std::array<driver::SeedRange, 1> seed{{{9, 9}}};
    constexpr std::array<ProjectionType, 1> globe{ProjectionType::Spherical};
    driver::RunDescription run;
    run.Planet.MapHeight = 20;
    run.Planet.Iterations = 300;
    run.Seeds = seed;
    run.Projections = globe;
    run.Products = products;
    run.MeshDetail = 9;
    run.Look.Relief = 4;
    const std::vector<FileItem> files{{2, 9, ProjectionType::Spherical},
                                      {1, 9, ProjectionType::Spherical},
                                      {0, 9, ProjectionType::Spherical}};
    EXPECT_TRUE(driver::FilesOf(run) == files);
    RecordingSink sink;
    ASSERT_EQ(driver::Run(run, sink), Result::Done);
    ASSERT_TRUE(sink.Items == files);
    pipeline::Planet planet;
    const testsupport::RunAnswers a{9, 20, 300, 65, 8, 0, 0, 2};
    ASSERT_EQ(pipeline::BuildHeights(planet, inprocess::PlanetAnswers(a), ProjectionType::Spherical),
              Result::Done);
    ASSERT_EQ(pipeline::KeepHeights(planet), Result::Done);
    ASSERT_EQ(pipeline::ColourWorldMap(planet), Result::Done);
    EXPECT_EQ(sink.Files[1], testsupport::WrittenBytes([&](std::FILE* fp) {
                  return exports::WriteMesh(fp, planet, {.Detail = 9, .Relief = 4});
              }));
}

TEST(Run, StopsAtTheFirstFileThatFails) {
    RecordingSink sink(2);
    EXPECT_EQ(driver::Run(SmallRun(), sink), Result::WriteError);
    EXPECT_EQ(sink.Items.size(), 3u);
}

TEST(Run, KeepsEachPlanetWithItsHeightsAndColoursRowByRow) {
    driver::RunDescription run = SmallRun();
    run.Products = {};
    run.KeepPlanets = true;
    RecordingSink sink;
    ASSERT_EQ(driver::Run(run, sink), Result::Done);
    EXPECT_TRUE(sink.Items.empty());
    ASSERT_EQ(sink.Kept.size(), 6u);  // two seeds, three map kinds
    const pipeline::Planet& mercator = sink.Kept[5];
    pipeline::Planet heights;
    ASSERT_EQ(pipeline::BuildHeights(heights, mercator.Asked, ProjectionType::Mercator),
              Result::Done);
    const world::WorldMap& map = heights.World;
    ASSERT_EQ(mercator.KeptHeights.size(), map.WorldMapArray.size());
    ASSERT_EQ(mercator.KeptColours.size(), map.WorldMapArray.size());
    for (std::int32_t y = 0; y < map.YRange; ++y) {
        for (std::int32_t x = 0; x < map.XRange; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * map.XRange + x);
            ASSERT_EQ(mercator.KeptHeights[at], map.Cell(x, y)) << x << ", " << y;
            ASSERT_EQ(mercator.KeptColours[at], mercator.World.Cell(x, y)) << x << ", " << y;
        }
    }
}

TEST(Run, EndsCancelledWhenAReportAsksToStop) {
    driver::RunDescription run = SmallRun();
    int reports = 0;
    run.Work.Reports = {.Report = [](void* count, world::Stage stage, std::int64_t, std::int64_t) {
                            ++*static_cast<int*>(count);
                            return stage != world::Stage::Heights;
                        },
                        .Context = &reports};
    RecordingSink sink;
    EXPECT_EQ(driver::Run(run, sink), Result::Cancelled);
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(sink.Items.empty());
}

// Seeds at once.

// Takes the files written ahead into memory, from any thread, and finishes
// them in the calling thread; the finish numbered FailAt (from 0) fails. A
// slot is busy from its write until it is dropped or its finish is settled,
// as a file's folder is, and written again only once it is free.
class AheadSink final : public driver::Sink {
public:
    AheadSink(std::size_t slots, std::optional<std::size_t> fail_at = std::nullopt)
        : Ahead(slots), FailAt(fail_at), Busy(slots) {}

    Result Put(const FileItem&, const driver::Content&) override {
        ADD_FAILURE() << "a run with slots puts nothing";
        return Result::WriteError;
    }
    std::size_t Slots() const override { return Ahead.size(); }
    Result Write(std::size_t slot, const FileItem& item, const driver::Content& content) override {
        {
            const std::lock_guard<std::mutex> held(Lock);
            if (Busy[slot]) {
                ADD_FAILURE() << "slot " << slot << " written again before it is free";
                return Result::WriteError;
            }
            Busy[slot] = true;
        }
        Ahead[slot] = {item, testsupport::WrittenBytes([&](std::FILE* fp) { return content(fp); })};
        ++Writes;
        return Result::Done;
    }
    Result Finish(std::size_t slot, Result written) override {
        EXPECT_EQ(std::this_thread::get_id(), Caller);
        EXPECT_EQ(written, Result::Done);
        Items.push_back(Ahead[slot].first);
        Files.push_back(Ahead[slot].second);
        Finished.push_back(slot);
        return Items.size() - 1 == FailAt ? Result::WriteError : Result::Done;
    }
    void Drop(std::size_t slot) override {
        ++Drops;
        Free(slot);
    }
    void Settle() override {
        for (const std::size_t slot : Finished) Free(slot);
        Finished.clear();
    }
    void Free(std::size_t slot) {
        const std::lock_guard<std::mutex> held(Lock);
        Busy[slot] = false;
    }

    std::vector<std::pair<FileItem, std::vector<unsigned char>>> Ahead;
    std::optional<std::size_t> FailAt;
    std::thread::id Caller = std::this_thread::get_id();
    std::atomic<int> Writes{0};
    int Drops = 0;
    std::vector<FileItem> Items;
    std::vector<std::vector<unsigned char>> Files;

private:
    std::mutex Lock;
    std::vector<bool> Busy;
    std::vector<std::size_t> Finished;  // not settled yet
};

constexpr std::array<driver::SeedRange, 2> EightSeeds{{{3, 7}, {11, 13}}};

driver::RunDescription EightSeedRun(world::ThreadPool& pool) {
    driver::RunDescription run = SmallRun();
    run.Seeds = EightSeeds;
    run.Work = {.Threads = 4, .Reports = {}, .Pool = &pool};
    return run;
}

// Slots for two seeds and for one: the files finished in the listed order,
// each with the bytes of the seeds made one after another.
TEST(RunSeedsAtOnce, FinishesEveryFileInTheListedOrderWithTheBytesOfOneSeedAtATime) {
    world::ThreadPool pool(3);
    const driver::RunDescription run = EightSeedRun(pool);
    RecordingSink one_at_a_time;
    driver::RunDescription sequential = run;
    sequential.Work.Pool = nullptr;
    ASSERT_EQ(driver::Run(sequential, one_at_a_time), Result::Done);
    for (const std::size_t slots : {14u, 7u}) {
        AheadSink sink(slots);
        ASSERT_EQ(driver::Run(run, sink), Result::Done);
        EXPECT_TRUE(sink.Items == driver::FilesOf(run)) << slots << " slots";
        EXPECT_TRUE(sink.Files == one_at_a_time.Files) << slots << " slots";
        EXPECT_EQ(sink.Drops, 0);
    }
}

// Every kind of file, a shaded PNG, a GeoTIFF and the mesh among them, with
// the threads of the pool sharing each planet's stages besides making seeds
// at once: the bytes of the seeds made one after another.
TEST(RunSeedsAtOnce, MakesEveryProductWithTheBytesOfOneSeedAtATime) {
    constexpr std::array<Product, 6> products{{{ProductKind::Heightmap, FileFormat::GeoTiff},
                                               {ProductKind::NormalMap, FileFormat::Png},
                                               {ProductKind::Texture, FileFormat::Png},
                                               {ProductKind::Mesh, FileFormat::Glb},
                                               {ProductKind::Picture, FileFormat::Png},
                                               {ProductKind::Picture, FileFormat::Gif}}};
    constexpr std::array<ProjectionType, 2> globes{ProjectionType::Spherical,
                                                   ProjectionType::OrthographicNP};
    world::ThreadPool pool(5);
    driver::RunDescription run;
    run.Planet.MapHeight = 16;
    run.Planet.Iterations = 120;
    run.Seeds = EightSeeds;
    run.Projections = globes;
    run.Products = products;
    run.MeshDetail = 6;
    run.Look.Shade = true;
    run.Look.Relief = 3;
    run.Work = {.Threads = 6, .Reports = {}, .Pool = &pool};
    driver::RunDescription sequential = run;
    sequential.Work = {};
    RecordingSink one_at_a_time;
    ASSERT_EQ(driver::Run(sequential, one_at_a_time), Result::Done);
    AheadSink sink(30);
    ASSERT_EQ(driver::Run(run, sink), Result::Done);
    EXPECT_TRUE(sink.Items == driver::FilesOf(run));
    ASSERT_EQ(sink.Files.size(), one_at_a_time.Files.size());
    for (std::size_t i = 0; i < sink.Files.size(); ++i)
        EXPECT_TRUE(sink.Files[i] == one_at_a_time.Files[i]) << "file " << i;
}

// The failure at the tenth file (seed 4's third): the files before it are
// finished, every one written ahead after it dropped.
TEST(RunSeedsAtOnce, StopsAtTheFirstFileThatFailsAndDropsEveryFileWrittenAfterIt) {
    world::ThreadPool pool(3);
    AheadSink sink(21, 9);
    EXPECT_EQ(driver::Run(EightSeedRun(pool), sink), Result::WriteError);
    EXPECT_EQ(sink.Items.size(), 10u);
    EXPECT_EQ(sink.Writes, static_cast<int>(sink.Items.size()) + sink.Drops);
}

TEST(RunSeedsAtOnce, EndsCancelledWhenTheReportOfTheFilesFinishedAsksToStop) {
    world::ThreadPool pool(3);
    driver::RunDescription run = EightSeedRun(pool);
    run.Work.Reports = {.Report = [](void*, world::Stage stage, std::int64_t done, std::int64_t) {
                            return stage != world::Stage::Writing || done < 14;
                        },
                        .Context = nullptr};
    AheadSink sink(21);
    EXPECT_EQ(driver::Run(run, sink), Result::Cancelled);
    EXPECT_EQ(sink.Items.size(), 14u);  // two seeds
    EXPECT_EQ(sink.Writes, 14 + sink.Drops);
}

}  // namespace
