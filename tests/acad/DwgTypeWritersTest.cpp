#include "DwgSampleDxf.h"
#include "DwgWriteRoundTrip.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Each sample's objects of the types written so far read back from what the
// writers made of them as they read from the file.
TEST(DwgTypeWriters, SampleObjectsReadBackAsTheyRead)
{
    for (const char* name : {"sample_AC1015.dwg", "sample_AC1014.dwg", "sample_AC1018.dwg"})
    {
        SCOPED_TRACE(name);
        const std::string path = SamplePath(name);
        if (path.empty() || !std::filesystem::exists(path))
            GTEST_SKIP() << "no " << name << " in the shared test data";
        const DwgRoundTrip trip = RoundTripSampleObjects(path);
        EXPECT_GT(trip.compared, 0u);
        for (const std::string& failure : trip.failures)
            ADD_FAILURE() << failure;
    }
}
} // namespace
