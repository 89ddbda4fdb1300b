/*
 * Each function returns a complete form by value, starting from the defaults of MemoryForm or from
 * another named form and overwriting only the fields that differ. A changed default in the struct
 * therefore reaches the forms that do not set that field themselves.
 */
#include "groups/memory/memory_form.h"

namespace groups::memory {

MemoryForm generation4_form() { return {}; }

MemoryForm l2_cache_form(PciIds bridge)
{
    MemoryForm f;
    f.cache_switch = CacheSwitch::HostBridgeL2;
    f.cache_texts = CacheCountTexts::L2OverCache;
    f.l2_bridge = bridge;
    f.cache_put_back_twice = false;
    return f;
}

MemoryForm generation3_form()
{
    MemoryForm f;
    f.reset_wait = ResetWait::A20Gate;
    f.cache_switch = CacheSwitch::SystemRegisterB5;
    f.cache_put_back_twice = false;
    return f;
}

MemoryForm upper_memory_write_form()
{
    // The default list holds six sub-tests and the generation-3 form keeps it, so the entry
    // appended here is the seventh, number 07.
    MemoryForm f = generation3_form();
    f.subtests.push_back(SubTest::UpperMemoryWrite);
    return f;
}

MemoryForm swapped_passes_form()
{
    MemoryForm f;
    f.pattern_passes = PatternPasses::RefreshFirst;
    f.latch_pulse = LatchPulse::InterruptsOn;
    f.cache_switch = CacheSwitch::SystemRegisterB5ReadAtEachSwitch;
    f.cache_put_back_twice = false;
    return f;
}

MemoryForm block_by_block_form()
{
    MemoryForm f;
    f.block_order = BlockOrder::AllPatternsPerBlock;
    return f;
}

MemoryForm cache_port_form()
{
    MemoryForm f = block_by_block_form();
    f.cache_switch = CacheSwitch::CachePort80A4;
    f.cache_texts = CacheCountTexts::Cashe;
    f.cache_put_back_twice = false;
    return f;
}

MemoryForm connect_check_form()
{
    MemoryForm f;
    f.cache_switch = CacheSwitch::SystemRegisterB5AfterConnectCheck;
    f.cache_put_back_twice = false;
    return f;
}

} // namespace groups::memory
