// Splitting the profile's device value into device, driver and port.
#include <gtest/gtest.h>

#include <cstring>

#include "printing_fixture.h"

namespace {

// One device value and the three fields that successive NextField calls must give for it; a field
// the value doesn't have is expected as an empty string.
struct FieldCase {
    const char* value;
    const char* device;
    const char* driver;
    const char* port;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << '"' << c.value << '"';
}

class NextFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The three calls share one position, and each goes on where the one before stopped, so their
// order fixes which field is which. Spaces behind a comma are skipped, but spaces before a comma,
// spaces at the start of the value and tabs stay: " Dev ,drv ,port" gives " Dev ", "drv " and
// "port".
TEST_P(NextFieldTest, GivesDeviceDriverAndPort) {
    const FieldCase& c = GetParam();
    // Holds 79 characters and the terminator; strcpy checks no length, so a new case must stay
    // within that.
    char value[80];
    std::strcpy(value, c.value);
    char* position = value;
    std::string device = NextField(position);
    std::string driver = NextField(position);
    std::string port = NextField(position);
    EXPECT_EQ(device, c.device);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Values, NextFieldTest,
    ::testing::Values(FieldCase{"HP LaserJet,HPPCL,LPT1:", "HP LaserJet", "HPPCL", "LPT1:"},
                      FieldCase{"Dev,   drv,  LPT1:", "Dev", "drv", "LPT1:"},
                      FieldCase{" Dev ,drv ,port", " Dev ", "drv ", "port"},
                      FieldCase{"Dev,\tdrv,port", "Dev", "\tdrv", "port"},
                      FieldCase{"Printer", "Printer", "", ""},
                      FieldCase{"Dev,drv", "Dev", "drv", ""}, FieldCase{"a,b,c,d", "a", "b", "c"},
                      FieldCase{"a,  ,c", "a", "", "c"}, FieldCase{",,", "", "", ""},
                      FieldCase{"", "", "", ""}));

using AssignTest = PrintingTest;

TEST_F(AssignTest, CreatesTheDeviceContextForTheProfilesPrinter) {
    SetDevice("Office Laser, CUPS, LPT2:,extra");
    AssignDefaultPrinter(PrinterStream);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].device, "Office Laser");
    EXPECT_EQ(created[0].driver, "CUPS");
    EXPECT_EQ(created[0].port, "LPT2:");
    EXPECT_NE(PrinterStream.DC, 0);
    EXPECT_EQ(io::Pending(), 0);
}

TEST_F(AssignTest, ReadsAtMost79CharactersOfTheValue) {
    std::string port(100, 'p');
    SetDevice("D,R," + port);
    AssignDefaultPrinter(PrinterStream);
    ASSERT_EQ(created.size(), 1u);
    // "D,R," uses 4 of the 79 characters, which leaves 75 of the 100 for the port.
    EXPECT_EQ(created[0].port, port.substr(0, 79 - 4));
}

}  // namespace
