// The tool loads Qt only for pictures: the loader maps no Qt library for a command that draws
// none, Qt comes in with the picture module for `--format png`, and a tool whose module is
// missing or unusable still computes and says why it draws no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/picture_module.h"
#include "run_program.h"
#include "support/coefficient_fixture.h"

namespace orvane {
namespace {

using test::ProgramRun;
using test::TemporaryDirectory;

// The files the dynamic loader mapped while the program ran, as its LD_DEBUG=files log names
// them ("file=libz.so.1 [0];  needed by ..."), libraries loaded at start and later alike.
std::vector<std::string> LoadedFiles(const std::string& log) {
    std::vector<std::string> files;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("file=");
        const std::size_t end = line.find(" [", at);
        if (at == std::string::npos || end == std::string::npos) continue;
        if (line.find("generating link map", end) != std::string::npos) continue;
        files.push_back(line.substr(at + 5, end - at - 5));
    }
    return files;
}

bool AnyContains(const std::vector<std::string>& files, const std::string& part) {
    for (const std::string& file : files)
        if (file.find(part) != std::string::npos) return true;
    return false;
}

class LoadedLibraries : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteCoefficientFile(directory_ / "aio.bin", test::RandomCoefficients(5));
    }

    // Runs the tool under the loader's file log and returns the files it mapped.
    std::vector<std::string> Loaded(const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {"LD_DEBUG=files", ORVANE_BINARY};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ProgramRun run = test::RunProgram("/usr/bin/env", command, directory_.Path());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::vector<std::string> files = LoadedFiles(run.err);
        EXPECT_TRUE(AnyContains(files, "libc.so")) << "no loader log:\n" << run.err;
        return files;
    }

    TemporaryDirectory directory_;
};

TEST_F(LoadedLibraries, NoQtWithoutAPicture) {
    const std::vector<std::vector<std::string>> commands = {
        {"point", "--lat", "45", "--lon", "50", "--ut", "12", "--month", "3", "--day", "4",
         "--f107", "120"},
        {"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--output", "map.csv"},
        {"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150"},
        {"--help"},
    };
    for (const std::vector<std::string>& command : commands) {
        const std::vector<std::string> files = Loaded(command);
        EXPECT_FALSE(AnyContains(files, "libQt")) << command[0];
        EXPECT_FALSE(AnyContains(files, "orvane-pictures")) << command[0];
    }
}

// Outside the sanitizer builds the tool carries its own C++ runtime (cli/CMakeLists.txt), so that
// a run without a picture loads and relocates neither libstdc++ nor libgcc_s.
TEST_F(LoadedLibraries, NoSharedCppRuntimeWithoutAPicture) {
    if (!ORVANE_TOOL_OWN_CPP_RUNTIME) GTEST_SKIP() << "the sanitizer builds keep the shared one";
    const std::vector<std::vector<std::string>> commands = {
        {"point", "--lat", "45", "--lon", "50", "--ut", "12", "--month", "3", "--day", "4",
         "--f107", "120"},
        {"slant", "--lat", "45", "--lon", "50", "--azimuth", "120", "--elevation", "20", "--ut",
         "12", "--month", "3", "--day", "4", "--f107", "120"},
    };
    for (const std::vector<std::string>& command : commands) {
        const std::vector<std::string> files = Loaded(command);
        EXPECT_FALSE(AnyContains(files, "libstdc++")) << command[0];
        EXPECT_FALSE(AnyContains(files, "libgcc_s")) << command[0];
    }
}

TEST_F(LoadedLibraries, QtComesWithThePictureModule) {
    const std::vector<std::string> files =
        Loaded({"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150",
                "--format", "png", "--output", "curve.png"});
    EXPECT_TRUE(AnyContains(files, "orvane-pictures.so"));
    EXPECT_TRUE(AnyContains(files, "libQt6Gui.so"));
    EXPECT_GT(std::filesystem::file_size(directory_ / "curve.png"), 0u);
}

// The tool copied into a folder of its own; what stands beside it as its module is up to a test.
// Outside the build tree it has no shipped data, so the coastlines stand beside its aio.bin.
class ToolWithoutUsableModule : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(ORVANE_BINARY, directory_ / "orvane");
        test::WriteCoefficientFile(directory_ / "aio.bin", test::RandomCoefficients(3));
        std::filesystem::copy_file(ORVANE_TEST_DATA_DIR "/coastlines-110m.txt",
                                   directory_ / "coastlines-110m.txt");
    }

    ProgramRun Run(const std::vector<std::string>& arguments) {
        return test::RunProgram((directory_ / "orvane").string(), arguments, directory_.Path());
    }

    // Both picture commands fail with status 1 and a message that starts with `message`, and
    // write no file; the point command still computes.
    void ExpectNoPictures(const std::string& message) {
        const ProgramRun point = Run({"point", "--lat", "45", "--lon", "50", "--ut", "12",
                                      "--month", "3", "--day", "4", "--f107", "120"});
        EXPECT_EQ(point.exitStatus, 0) << point.err;

        const std::vector<std::vector<std::string>> pictures = {
            {"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150", "--format", "png",
             "--output", "out.png"},
            {"curve", "--lat", "45", "--lon", "50", "--date", "2026-03-21", "--f107", "150",
             "--format", "png", "--output", "out.png"},
        };
        for (const std::vector<std::string>& arguments : pictures) {
            const ProgramRun run = Run(arguments);
            EXPECT_EQ(run.exitStatus, 1) << arguments[0] << ": " << run.err;
            EXPECT_TRUE(run.err.starts_with("orvane: --format png: " + message)) << run.err;
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
            EXPECT_FALSE(std::filesystem::exists(directory_ / "out.png")) << arguments[0];
        }
    }

    TemporaryDirectory directory_;
};

TEST_F(ToolWithoutUsableModule, MissingModule) {
    ExpectNoPictures("the picture module orvane-pictures.so is missing");
    const ProgramRun run = Run({"map", "--date", "2026-03-21", "--ut", "12", "--f107", "150",
                                "--format", "png", "--output", "out.png"});
    EXPECT_NE(run.err.find((directory_ / "orvane-pictures.so").string()), std::string::npos)
        << run.err;
}

TEST_F(ToolWithoutUsableModule, ModuleThatIsNoSharedObject) {
    std::ofstream(directory_ / "orvane-pictures.so") << "not a shared object\n";
    ExpectNoPictures("the picture module cannot be loaded: ");
}

// Another version, or this version with pictures of other sizes.
TEST_F(ToolWithoutUsableModule, ModuleOfAnotherBuild) {
    for (const char* module :
         {ORVANE_OTHER_BUILD_PICTURE_MODULE, ORVANE_OTHER_SIZES_PICTURE_MODULE}) {
        std::filesystem::copy_file(module, directory_ / "orvane-pictures.so",
                                   std::filesystem::copy_options::overwrite_existing);
        SCOPED_TRACE(module);
        ExpectNoPictures("the picture module " + (directory_ / "orvane-pictures.so").string() +
                         " belongs to another build or version of orvane");
    }
}

TEST(PictureModuleTag, MatchesOnlyThisBuildsVersionAndSizes) {
    const struct {
        int version;
        std::size_t mapSize, curveSize;
        bool matches;
    } cases[] = {
        {cli::kPictureModuleVersion, sizeof(cli::MapPicture), sizeof(cli::CurvePicture), true},
        {cli::kPictureModuleVersion + 1, sizeof(cli::MapPicture), sizeof(cli::CurvePicture), false},
        {cli::kPictureModuleVersion - 1, sizeof(cli::MapPicture), sizeof(cli::CurvePicture), false},
        {cli::kPictureModuleVersion, sizeof(cli::MapPicture) + 8, sizeof(cli::CurvePicture), false},
        {cli::kPictureModuleVersion, sizeof(cli::MapPicture), sizeof(cli::CurvePicture) - 8, false},
    };
    for (const auto& c : cases) {
        const cli::PictureModule module{c.version, c.mapSize, c.curveSize, nullptr,
                                        nullptr,   nullptr,   nullptr,     nullptr};
        EXPECT_EQ(cli::MatchesThisBuild(module), c.matches)
            << "version " << c.version << ", sizes " << c.mapSize << " and " << c.curveSize;
    }
}

}  // namespace
}  // namespace orvane
