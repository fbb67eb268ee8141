/*
 * Checks how images and models are found, decoded, kept and refused, using a temporary folder that
 * each test fills itself. A test writes its files first and then asks by bare name, because hits
 * and misses are both remembered until Clear. Kinds of failure are told apart: a missing image is
 * a silent null, an undecodable one a null with a warning, and a broken model a FieldError. The
 * size limit and the shrinking are tested on DecodeImage directly, which takes bytes and no
 * folder.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/base/log.h"
#include "platform/core/field_codec.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The process id and a random number keep test runs at the same time from sharing a folder.
fs::path UniqueFolder() {
    std::random_device random;
    return fs::temp_directory_path() /
           ("roadhauler-resources-" + std::to_string(getpid()) + "-" + std::to_string(random()));
}

class ResourcesTest : public testing::Test {
  protected:
    // Creates the root folder along with images, so tests can also write beside images.
    ResourcesTest() { fs::create_directories(images_); }
    ~ResourcesTest() override {
        // With an error code, remove_all reports trouble instead of throwing; an exception leaving
        // a destructor would end the whole run.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    void WritePng(const fs::path& file, int width, int height, int channels,
                  const std::vector<uint8_t>& pixels) {
        // The encoder reads width * height * channels bytes, so the size is checked first. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(pixels.size(), size_t(width * height * channels));
        ASSERT_NE(
            stbi_write_png(file.c_str(), width, height, channels, pixels.data(), width * channels),
            0);
    }
    void WriteBytes(const fs::path& file, std::string_view bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the helper returns. The length is passed on, so zero bytes are written
        // too.
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string ReadBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t Warnings() const {
        size_t count = 0;
        // The comparison adds 1 for a warning and 0 for other lines.
        for (const LogLine& line : log_.Lines()) count += line.level == LogLevel::Warning;
        return count;
    }

    // root_ must stay declared above images_, as members are initialised in this order and images_
    // is built from root_.
    const fs::path root_ = UniqueFolder();
    const fs::path images_ = root_ / "images";
    Log log_;
};

// Four channels come through unchanged, three get an alpha of 255, and a single grey value is
// spread over red, green and blue: 64 becomes 64, 64, 64, 255. The four pixels of each picture
// differ, so a flipped or mirrored result would be noticed.
TEST_F(ResourcesTest, DecodesTopRowFirstToRgba) {
    struct Case {
        const char* name;
        int channels;
        std::vector<uint8_t> pixels;  // 2 wide, 2 high
        std::vector<uint8_t> rgba;
    };
    const Case cases[] = {
        {"Stars_3",
         4,
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
         {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}},
        {"BotonLevel1",
         3,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30},
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255}},
        {"BotonLevelCandado",
         1,
         {0, 64, 128, 255},
         {0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
    };
    for (const Case& c : cases)
        WritePng(images_ / (std::string(c.name) + ".png"), 2, 2, c.channels, c.pixels);

    Resources resources(images_, log_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image* image = resources.LoadImage(c.name);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name, c.name);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->height, 2);
        EXPECT_EQ(image->rgba, c.rgba);
    }
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ResourcesTest, KeepsHitsAndMissesUntilCleared) {
    const std::vector<uint8_t> white(4, 255);
    WritePng(images_ / "Stars_0.png", 1, 1, 4, white);
    Resources resources(images_, log_);

    const Image* stars = resources.LoadImage("Stars_0");
    ASSERT_NE(stars, nullptr);
    // This miss is remembered as well, which the second half of the test depends on.
    EXPECT_EQ(resources.LoadImage("BotonLevel29"), nullptr);

    // Later changes to the folder are not seen: no file is touched again.
    fs::remove(images_ / "Stars_0.png");
    WritePng(images_ / "BotonLevel29.png", 1, 1, 4, white);
    // A hundred more names would push old entries out of a small cache or move images in a growing
    // table. The same address with the same pixels must survive both.
    for (int i = 0; i < 100; ++i) resources.LoadImage("Filler" + std::to_string(i));
    EXPECT_EQ(resources.LoadImage("Stars_0"), stars);
    EXPECT_EQ(stars->rgba, white);
    EXPECT_EQ(resources.LoadImage("BotonLevel29"), nullptr);

    // Clear forgets hits and misses alike, so the deleted file is now a miss and the new one is
    // found. The old stars pointer is not read after this.
    resources.Clear();
    EXPECT_EQ(resources.LoadImage("Stars_0"), nullptr);
    EXPECT_NE(resources.LoadImage("BotonLevel29"), nullptr);
    EXPECT_TRUE(log_.Lines().empty()) << "a missing image is not a fault";
}

TEST_F(ResourcesTest, AnUndecodableFileIsAMissWithOneWarning) {
    // This picture is valid and serves as the source for the one cut in half.
    WritePng(images_ / "good.png", 16, 16, 3, std::vector<uint8_t>(16 * 16 * 3, 7));
    const std::string png = ReadBytes(images_ / "good.png");
    const std::pair<const char*, std::string> cases[] = {
        {"text", "not a picture at all"},
        {"cut", png.substr(0, png.size() / 2)},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases)
        WriteBytes(images_ / (std::string(name) + ".png"), bytes);

    Resources resources(images_, log_);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // Emptied for each case, so the count below belongs to this file alone.
        log_.Clear();
        EXPECT_EQ(resources.LoadImage(name), nullptr);
        // The second request is answered from the remembered miss; decoding again would log a
        // second warning.
        EXPECT_EQ(resources.LoadImage(name), nullptr);
        EXPECT_EQ(Warnings(), 1u);
        EXPECT_TRUE(log_.Contains((images_ / (std::string(name) + ".png")).string()));
    }
}

// A side of exactly kMaxImageSide still decodes and one texel more does not. Width and height are
// tested separately, each with the other side at 2, so a small area does not excuse a long side.
TEST_F(ResourcesTest, APictureWiderOrTallerThanTheLimitIsRefusedByItsHeader) {
    struct Case {
        int width, height;
        bool decodes;
    } cases[] = {{kMaxImageSide, 2, true}, {kMaxImageSide + 1, 2, false}, {2, 5000, false}};
    for (const Case& c : cases) {
        const fs::path file = images_ / "wide.png";
        // One grey channel keeps the data small. The file is overwritten in each round, which does
        // no harm as DecodeImage is given the bytes and remembers no name.
        WritePng(file, c.width, c.height, 1, std::vector<uint8_t>(size_t(c.width * c.height), 0));
        const std::string bytes = ReadBytes(file);
        std::string reason;
        auto image =
            DecodeImage("wide", std::vector<unsigned char>(bytes.begin(), bytes.end()), reason);
        EXPECT_EQ(image.has_value(), c.decodes) << c.width << " x " << c.height;
        if (!c.decodes) {
            EXPECT_NE(reason.find(std::to_string(c.width) + " x " + std::to_string(c.height)),
                      std::string::npos)
                << reason;
        }
    }
}

TEST_F(ResourcesTest, APictureIsShrunkToItsBoundsEachSideOnItsOwn) {
    // One colour, half transparent: shrinking must keep it, alpha and channel order included.
    const std::uint8_t colour[4] = {200, 40, 90, 128};
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 300 * 200; ++i) pixels.insert(pixels.end(), colour, colour + 4);
    WritePng(images_ / "p.png", 300, 200, 4, pixels);
    const std::string bytes = ReadBytes(images_ / "p.png");
    // Each side is cut to its own bound, so proportions may change: {1000, 50} turns 300 x 200
    // into 300 x 50. A bound larger than the picture never enlarges it.
    struct Case {
        PictureBounds bounds;
        int width, height;
    } cases[] = {
        {{}, 300, 200},         {{300, 200}, 300, 200},
        {{640, 480}, 300, 200}, {{100, 0}, 100, 200},  // 0: that side is not bounded
        {{1000, 50}, 300, 50},  {{120, 80}, 120, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bounds.width) + " x " + std::to_string(c.bounds.height));
        std::string reason, shrunk;
        auto image = DecodeImage(
            "p", std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()),
            reason, c.bounds, &shrunk);
        ASSERT_TRUE(image) << reason;
        EXPECT_EQ(image->width, c.width);
        EXPECT_EQ(image->height, c.height);
        ASSERT_EQ(image->rgba.size(), size_t(c.width * c.height * 4));
        // The shrunk text is filled in just when a side was really cut, so it stays empty for the
        // cases that end at 300 x 200.
        EXPECT_EQ(shrunk.empty(), c.width == 300 && c.height == 200) << shrunk;
        for (size_t i = 0; i < image->rgba.size(); ++i)
            ASSERT_NEAR(image->rgba[i], colour[i % 4], 2) << "byte " << i;
    }
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheFolderAreMisses) {
    // Each name would find a real image if it were used as a path.
    const std::vector<uint8_t> pixel(4, 255);
    fs::create_directories(images_ / "sub");
    WritePng(root_ / "outside.png", 1, 1, 4, pixel);
    WritePng(images_ / "sub" / "x.png", 1, 1, 4, pixel);
    // A backslash is an ordinary character in a POSIX file name, so this is one file inside the
    // folder, and its name must be refused all the same.
    WritePng(images_ / "a\\b.png", 1, 1, 4, pixel);
    // With the extension added, the name "." gives "..png" and the name ".." gives "...png", so
    // both files exist to be found.
    WritePng(images_ / "..png", 1, 1, 4, pixel);
    WritePng(images_ / "...png", 1, 1, 4, pixel);
    WritePng(images_ / "a", 1, 1, 4, pixel);  // what a name cut at its NUL would open

    Resources resources(images_, log_);
    // The length 3 is needed for the last name; without it the literal would end at its NUL and
    // the case would ask for "a".
    const std::string names[] = {
        "../outside", (root_ / "outside").string(), "sub/x", "a\\b", ".",
        "..",         std::string("a\0b", 3),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resources.LoadImage(name), nullptr);
    }
}

// A model is read once and then shared. Names that lead nowhere give null, while a file that
// exists but cannot be used throws an error that names it.
TEST_F(ResourcesTest, ModelsAreReadOnceSharedAndRefusedNamingTheirFile) {
    const fs::path models = root_ / "models";
    fs::create_directories(models);
    WriteBytes(models / "Ramp.json",
               R"({"vertices": [[0, 0, 0], [4, 0, 0], [0, 1, 0]], "subMeshes": [[0, 2, 1]]})");
    // There is one vertex for the indices 0, 1 and 2, so 1 is the first that fails and the one the
    // message names.
    WriteBytes(models / "Torn.json", R"({"vertices": [[0, 0, 0]], "subMeshes": [[0, 1, 2]]})");
    WriteBytes(models / "Garbage.json", "\x89PNG not a mesh");
    Resources resources(images_, log_);

    std::shared_ptr<Mesh> ramp = LoadModel(resources, "Ramp");
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->vertexCount(), 3);
    EXPECT_EQ(LoadModel(resources, "Ramp"), ramp) << "every object draws the one mesh";
    // A scene names it and its dump writes the name back, not the vertices.
    FieldContext ctx;
    // With resources in the context, a mesh given as a string can be looked up as a model. The
    // read must yield the same pointer as LoadModel did.
    ctx.resources = &resources;
    std::shared_ptr<Mesh> read;
    FieldCodec<std::shared_ptr<Mesh>>::Read("Ramp", read, ctx);
    EXPECT_EQ(read, ramp);
    EXPECT_EQ(FieldCodec<std::shared_ptr<Mesh>>::Write(read), "Ramp");

    // Names that point out of the folder are treated like missing ones: null and no exception.
    for (const char* name : {"Missing", "../images/Ramp", ".."})
        EXPECT_EQ(LoadModel(resources, name), nullptr) << name;
    struct Case {
        const char* name;
        const char* reason;
    };
    for (Case c : {Case{"Torn", "Torn.json: sub-mesh index 1 names no vertex"},
                   Case{"Garbage", "Garbage.json: "}}) {
        try {
            LoadModel(resources, c.name);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const FieldError& e) {
            // Looks for a part of the message only, which leaves the reason given after
            // "Garbage.json: " open.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace platform
