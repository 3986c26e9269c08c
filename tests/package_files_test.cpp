// What the package takes from the build folder besides the binaries: the
// man pages and the changelog, compressed as Debian wants them (gzip -9n: no
// file name and no time stamp in the header, so the same sources give the
// same bytes), and the changelog naming the build.
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace karvo::test;

namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string buildFolder()
{
    const std::string bin = ProgramDir();
    return bin.substr(0, bin.rfind('/'));
}

TEST(PackageFiles, AreCompressedAsDebianWantsThem)
{
    constexpr unsigned char kNameFlag = 0x08;
    constexpr unsigned char kBestCompression = 2;
    for (const char* file :
         {"karvo-divar.1.gz", "karvo-sensor-sim.1.gz", "generated/changelog.gz"}) {
        SCOPED_TRACE(file);
        const std::string gz = bytesOf(buildFolder() + "/" + file);
        ASSERT_GE(gz.size(), 20u) << "missing";
        EXPECT_EQ((unsigned char)gz[0], 0x1f);
        EXPECT_EQ((unsigned char)gz[1], 0x8b);
        EXPECT_EQ((unsigned char)gz[3] & kNameFlag, 0) << "a file name in the header";
        EXPECT_EQ(gz.substr(4, 4), std::string(4, '\0')) << "a time stamp in the header";
        EXPECT_EQ((unsigned char)gz[8], kBestCompression) << "not gzip -9";
    }
}

TEST(PackageFiles, TheChangelogNamesTheBuild)
{
    const std::string text = bytesOf(buildFolder() + "/generated/changelog");
    EXPECT_EQ(text.rfind("karvo-divar (3.02.", 0), 0u) << text;
    EXPECT_NE(text.find(") unstable; urgency=medium\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n -- KARVO-Divar developers <karvo-divar@karvo.example>  "),
              std::string::npos)
        << text;
}

} // namespace
