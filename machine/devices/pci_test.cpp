#include "machine/devices/pci.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace machine {
namespace {

PciBus two_functions()
{
    return PciBus({
        {.bus = 0, .device = 6, .vendor_id = 0x1179, .device_id = 0x0606, .registers = {{0x70, 0x0E}, {0xFF, 0x5A}}},
        {.bus = 0, .device = 1, .function = 2, .vendor_id = 0x1179, .device_id = 0x0601},
    });
}

constexpr PciBus::Location kBridge = PciBus::location(0, 6, 0);
constexpr PciBus::Location kOther = PciBus::location(0, 1, 2);

TEST(PciBus, LocationsAreBusHighAndDeviceFunctionLow)
{
    EXPECT_EQ(kBridge, 0x0030);
    EXPECT_EQ(kOther, 0x000A);
    EXPECT_EQ(PciBus::location(0x23, 31, 7), 0x23FF);
}

TEST(PciBus, PowerOnContentsAreTheIdentifiersAndTheProfilesBytes)
{
    const PciBus bus = two_functions();
    EXPECT_EQ(bus.read32(kBridge, 0x00), 0x06061179u);
    EXPECT_EQ(bus.read8(kBridge, 0x70), 0x0E);
    EXPECT_EQ(bus.read8(kBridge, 0x71), 0x00);
    EXPECT_EQ(bus.read16(kOther, 0x02), 0x0601);
    // A multi-byte read past FFh wraps within the function.
    EXPECT_EQ(bus.read16(kBridge, 0xFF), 0x795A);
}

TEST(PciBus, AnEmptySlotReadsAllOnesAndTakesNoWrites)
{
    PciBus bus = two_functions();
    const PciBus::Location empty = PciBus::location(0, 7, 0);
    EXPECT_FALSE(bus.present(empty));
    EXPECT_EQ(bus.read32(empty, 0x00), 0xFFFFFFFFu);
    int writes = 0;
    bus.config_written = [&](PciBus::Location, std::uint8_t, std::uint8_t) { ++writes; };
    bus.write8(empty, 0x40, 0x12);
    EXPECT_EQ(bus.read8(empty, 0x40), 0xFF);
    EXPECT_EQ(writes, 0);
}

TEST(PciBus, WritesAreLittleEndianAndReportedBytewise)
{
    PciBus bus = two_functions();
    std::vector<std::pair<std::uint8_t, std::uint8_t>> seen;
    bus.config_written = [&](PciBus::Location at, std::uint8_t reg, std::uint8_t v) {
        EXPECT_EQ(at, kBridge);
        seen.emplace_back(reg, v);
    };
    bus.write32(kBridge, 0x80, 0x03FC0020u);
    EXPECT_EQ(bus.read8(kBridge, 0x80), 0x20);
    EXPECT_EQ(bus.read8(kBridge, 0x83), 0x03);
    EXPECT_EQ(bus.read16(kBridge, 0x82), 0x03FC);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint8_t, std::uint8_t>>{
                        {0x80, 0x20}, {0x81, 0x00}, {0x82, 0xFC}, {0x83, 0x03}}));
    EXPECT_EQ(bus.read8(kOther, 0x80), 0x00) << "the other function is untouched";
}

TEST(PciBus, FindGoesByTheFittedIdentifiersAndResetRestoresTheContents)
{
    PciBus bus = two_functions();
    bus.write32(kBridge, 0x00, 0xAAAAAAAAu);
    EXPECT_EQ(bus.read32(kBridge, 0x00), 0xAAAAAAAAu) << "register 00h takes a write";
    EXPECT_EQ(bus.find(0x1179, 0x0606, 0), kBridge);
    EXPECT_EQ(bus.find(0x1179, 0x0606, 1), std::nullopt);
    EXPECT_EQ(bus.find(0xAAAA, 0xAAAA, 0), std::nullopt);
    bus.write8(kBridge, 0x70, 0x1F);
    bus.reset();
    EXPECT_EQ(bus.read32(kBridge, 0x00), 0x06061179u);
    EXPECT_EQ(bus.read8(kBridge, 0x70), 0x0E);
}

} // namespace
} // namespace machine
