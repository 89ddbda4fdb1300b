#include "machine/dos/fat.h"

#include <algorithm>
#include <array>

namespace machine {
namespace {

using Components = std::vector<ShortName>;

constexpr std::size_t kBootSectorLabel = 0x2B; // in the extended BPB

constexpr std::uint8_t kSettableAttributes =
    fat_attribute::read_only | fat_attribute::hidden | fat_attribute::system | fat_attribute::archive;

ShortName dot_name(std::string_view dots)
{
    ShortName name;
    name.fill(' ');
    std::copy(dots.begin(), dots.end(), name.begin());
    return name;
}

// DOS's search rule: a mask of 08h alone finds only labels; otherwise an entry is found when its hidden, system
// and directory bits are all in the mask, and a label only when the mask asks for labels too.
bool attributes_match(std::uint8_t mask, std::uint8_t attributes)
{
    if (mask == fat_attribute::volume_label) return attributes & fat_attribute::volume_label;
    if (attributes & fat_attribute::volume_label) return mask & fat_attribute::volume_label;
    constexpr std::uint8_t kSpecial = fat_attribute::hidden | fat_attribute::system | fat_attribute::directory;
    return (attributes & kSpecial & ~mask) == 0;
}

bool starts_with(const Components& whole, const Components& head)
{
    return head.size() <= whole.size() && std::equal(head.begin(), head.end(), whole.begin());
}

} // namespace

FatVolume::FatVolume(BlockDevice& device, const BiosParameterBlock& bpb, const VolumeLayout& layout)
    : device_(device), bpb_(bpb), layout_(layout), table_(device_, layout_, damage_)
{
}

FatVolume::MountResult FatVolume::mount(BlockDevice& device)
{
    if (device.sector_count() == 0) return {.volume = nullptr, .error = "disk has no sectors"};
    std::array<std::uint8_t, 512> boot;
    if (const FatError e = fat_error_of(device.read(0, boot)); e != FatError::none) {
        return {.volume = nullptr, .error = std::string("boot sector: ") + describe(e)};
    }
    const LayoutResult decoded = decode_layout(boot, device.sector_count());
    if (!decoded.layout) return {.volume = nullptr, .error = decoded.error};
    std::unique_ptr<FatVolume> volume(new FatVolume(device, read_bpb(boot), *decoded.layout));
    if (const FatError e = volume->table_.load(); e != FatError::none) {
        return {.volume = nullptr, .error = std::string("FAT: ") + describe(e)};
    }
    return {.volume = std::move(volume), .error = {}};
}

DosStamp FatVolume::now() const { return clock ? clock() : DosStamp{}; }

FatError FatVolume::finish(FatError error)
{
    if (error != FatError::none) {
        table_.load();
        return error;
    }
    return table_.flush();
}

// --- finding things -------------------------------------------------------------------------------------------

FatResult<Directory> FatVolume::directory_by_cluster(std::uint32_t first_cluster)
{
    if (first_cluster == 0) return open_root(device_, layout_);
    return open_subdirectory(device_, layout_, table_, first_cluster);
}

FatResult<Directory> FatVolume::walk(const Components& components, std::size_t count)
{
    FatResult<Directory> directory = open_root(device_, layout_);
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = directory->find(components[i]);
        if (!index) return index.error == FatError::file_not_found ? FatError::path_not_found : index.error;
        const auto entry = directory->read(*index);
        if (!entry) return entry.error;
        if (!entry->is_directory()) return FatError::path_not_found;
        if (entry->first_cluster == 0) {
            damage_ = "directory " + display_name(components[i]) + " has no cluster";
            return FatError::damaged;
        }
        directory = directory_by_cluster(entry->first_cluster);
        if (!directory) return directory.error;
    }
    return directory;
}

FatResult<FatVolume::Parent> FatVolume::parent_of(const Components& components)
{
    if (components.empty()) return FatError::access_denied; // the root has no entry of its own
    auto directory = walk(components, components.size() - 1);
    if (!directory) return directory.error;
    return Parent{.directory = std::move(*directory), .name = components.back()};
}

FatResult<FatVolume::Located> FatVolume::locate(const Components& components)
{
    auto parent = parent_of(components);
    if (!parent) return parent.error;
    const auto index = parent->directory.find(parent->name);
    if (!index) return index.error;
    const auto entry = parent->directory.read(*index);
    if (!entry) return entry.error;
    return Located{.directory = std::move(parent->directory), .index = *index, .entry = *entry};
}

FatResult<FatVolume::Located> FatVolume::locate(std::string_view path)
{
    const auto components = resolve_path(path, current_);
    if (!components) return components.error;
    return locate(*components);
}

FatResult<std::vector<std::uint32_t>> FatVolume::chain_of(const DirEntry& entry)
{
    const std::uint64_t needed = (std::uint64_t{entry.size} + layout_.cluster_bytes() - 1) / layout_.cluster_bytes();
    if (entry.first_cluster == 0) {
        if (needed == 0) return std::vector<std::uint32_t>{};
        damage_ = display_name(entry.name) + " has a size but no cluster";
        return FatError::damaged;
    }
    auto chain = table_.chain(entry.first_cluster);
    if (chain && chain->size() < needed) {
        damage_ = display_name(entry.name) + " has " + std::to_string(chain->size()) + " clusters for " +
                  std::to_string(entry.size) + " bytes";
        return FatError::damaged;
    }
    return chain;
}

// --- making room ----------------------------------------------------------------------------------------------

FatResult<std::uint32_t> FatVolume::new_zeroed_cluster(std::uint32_t previous)
{
    const auto cluster = table_.allocate(previous);
    if (!cluster) return FatError::disk_full;
    const std::vector<std::uint8_t> zeros(layout_.cluster_bytes(), 0);
    if (const FatError e = fat_error_of(device_.write(layout_.first_sector_of(*cluster), zeros));
        e != FatError::none) {
        return e;
    }
    return *cluster;
}

FatResult<std::uint32_t> FatVolume::make_room(Directory& directory)
{
    const auto index = directory.free_index();
    if (!index || *index < directory.entry_count()) return index;
    if (directory.first_cluster() == 0 || directory.entry_count() >= Directory::kMaxEntries) {
        return FatError::directory_full;
    }
    const auto chain = table_.chain(directory.first_cluster());
    if (!chain) return chain.error;
    const auto cluster = new_zeroed_cluster(chain->back());
    if (!cluster) return cluster.error;
    directory.add_sectors(layout_.first_sector_of(*cluster), layout_.sectors_per_cluster);
    return index;
}

// --- files ----------------------------------------------------------------------------------------------------

FatResult<FatFile> FatVolume::open(std::string_view path, FileAccess access)
{
    auto found = locate(path);
    if (!found) return found.error;
    const DirEntry& entry = found->entry;
    if (entry.is_directory()) return FatError::access_denied;
    if (access != FileAccess::read && (entry.attributes & fat_attribute::read_only)) return FatError::access_denied;
    auto chain = chain_of(entry);
    if (!chain) return chain.error;
    return FatFile(*this, found->directory.slot(found->index), entry, std::move(*chain), access);
}

FatResult<FatFile> FatVolume::create(std::string_view path, std::uint8_t attributes, CreateMode mode)
{
    if (attributes & ~kSettableAttributes) return FatError::access_denied;
    const auto components = resolve_path(path, current_);
    if (!components) return components.error;
    auto parent = parent_of(*components);
    if (!parent) return parent.error;
    Directory& directory = parent->directory;

    auto index = directory.find(parent->name);
    DirEntry entry;
    if (index) {
        if (mode == CreateMode::new_only) return FatError::exists;
        const auto old = directory.read(*index);
        if (!old) return old.error;
        if (old->is_directory() || (old->attributes & fat_attribute::read_only)) return FatError::access_denied;
        entry = *old;
        if (entry.first_cluster != 0) table_.release(entry.first_cluster);
    } else {
        if (index.error != FatError::file_not_found) return index.error;
        index = make_room(directory);
        if (!index) return finish(index.error);
        entry.name = parent->name;
    }
    entry.attributes = attributes | fat_attribute::archive;
    entry.stamp = now();
    entry.first_cluster = 0;
    entry.size = 0;
    if (const FatError e = finish(directory.write(*index, entry)); e != FatError::none) return e;
    return FatFile(*this, directory.slot(*index), entry, {}, FileAccess::read_write);
}

FatError FatVolume::remove(std::string_view path)
{
    auto found = locate(path);
    if (!found) return found.error;
    DirEntry& entry = found->entry;
    if (entry.is_directory() || (entry.attributes & fat_attribute::read_only)) return FatError::access_denied;
    if (entry.first_cluster != 0) table_.release(entry.first_cluster);
    entry.name[0] = static_cast<char>(0xE5);
    return finish(found->directory.write(found->index, entry));
}

FatError FatVolume::rename(std::string_view from, std::string_view to)
{
    auto found = locate(from);
    if (!found) return found.error;
    const auto target_path = resolve_path(to, current_);
    if (!target_path) return target_path.error;
    auto target = parent_of(*target_path);
    if (!target) return target.error;
    if (const auto taken = target->directory.find(target->name); taken || taken.error != FatError::file_not_found) {
        return taken ? FatError::exists : taken.error;
    }

    DirEntry entry = found->entry;
    if (target->directory.first_cluster() == found->directory.first_cluster()) {
        entry.name = target->name;
        return finish(found->directory.write(found->index, entry));
    }
    // A directory's ".." names its parent, so directories only change their name, never their place.
    if (entry.is_directory()) return FatError::access_denied;
    const auto index = make_room(target->directory);
    if (!index) return finish(index.error);
    entry.name = target->name;
    if (const FatError e = target->directory.write(*index, entry); e != FatError::none) return finish(e);
    found->entry.name[0] = static_cast<char>(0xE5);
    return finish(found->directory.write(found->index, found->entry));
}

// --- directories ----------------------------------------------------------------------------------------------

FatError FatVolume::make_directory(std::string_view path)
{
    const auto components = resolve_path(path, current_);
    if (!components) return components.error;
    auto parent = parent_of(*components);
    if (!parent) return parent.error;
    Directory& directory = parent->directory;
    if (const auto taken = directory.find(parent->name); taken || taken.error != FatError::file_not_found) {
        return taken ? FatError::exists : taken.error;
    }
    const auto index = make_room(directory);
    if (!index) return finish(index.error);
    const auto cluster = new_zeroed_cluster(0);
    if (!cluster) return finish(cluster.error);

    const DosStamp stamp = now();
    auto entry_of = [&](const ShortName& name, std::uint32_t first) {
        return DirEntry{.name = name, .attributes = fat_attribute::directory, .reserved = {}, .stamp = stamp,
                        .first_cluster = static_cast<std::uint16_t>(first), .size = 0};
    };
    std::array<std::uint8_t, 512> first_sector{};
    encode_entry(entry_of(dot_name("."), *cluster), std::span<std::uint8_t, 32>(first_sector.data(), 32));
    encode_entry(entry_of(dot_name(".."), directory.first_cluster()),
                 std::span<std::uint8_t, 32>(first_sector.data() + 32, 32));
    if (const FatError e = fat_error_of(device_.write(layout_.first_sector_of(*cluster), first_sector));
        e != FatError::none) {
        return finish(e);
    }
    return finish(directory.write(*index, entry_of(parent->name, *cluster)));
}

FatError FatVolume::remove_directory(std::string_view path)
{
    const auto components = resolve_path(path, current_);
    if (!components) return components.error;
    if (components->empty()) return FatError::access_denied;
    if (starts_with(current_, *components)) return FatError::current_directory;
    auto found = locate(*components);
    if (!found) return found.error == FatError::file_not_found ? FatError::path_not_found : found.error;
    DirEntry& entry = found->entry;
    if (!entry.is_directory()) return FatError::path_not_found;
    if (entry.attributes & fat_attribute::read_only) return FatError::access_denied;
    auto contents = directory_by_cluster(entry.first_cluster);
    if (!contents) return contents.error;
    const auto empty = contents->is_empty();
    if (!empty) return empty.error;
    if (!*empty) return FatError::directory_not_empty;
    table_.release(entry.first_cluster);
    entry.name[0] = static_cast<char>(0xE5);
    return finish(found->directory.write(found->index, entry));
}

FatError FatVolume::change_directory(std::string_view path)
{
    auto components = resolve_path(path, current_);
    if (!components) return components.error;
    const auto directory = walk(*components, components->size());
    if (!directory) return directory.error;
    current_ = std::move(*components);
    return FatError::none;
}

std::string FatVolume::current_directory() const
{
    std::string path;
    for (const ShortName& name : current_) path += "\\" + display_name(name);
    return path.empty() ? "\\" : path;
}

// --- attributes -----------------------------------------------------------------------------------------------

FatResult<std::uint8_t> FatVolume::attributes(std::string_view path)
{
    const auto found = locate(path);
    if (!found) return found.error;
    return found->entry.attributes;
}

FatError FatVolume::set_attributes(std::string_view path, std::uint8_t attributes)
{
    auto found = locate(path);
    if (!found) return found.error;
    DirEntry& entry = found->entry;
    constexpr std::uint8_t kFixed = fat_attribute::directory | fat_attribute::volume_label;
    if ((attributes & ~(kSettableAttributes | kFixed)) || ((attributes ^ entry.attributes) & kFixed)) {
        return FatError::access_denied;
    }
    entry.attributes = attributes;
    return finish(found->directory.write(found->index, entry));
}

// --- find first / next ----------------------------------------------------------------------------------------

FatResult<FoundEntry> FatVolume::find_first(std::string_view path, std::uint8_t attributes, FindState& state)
{
    const PathTail tail = split_last(path);
    const auto pattern = parse_name_pattern(tail.last);
    if (!pattern) return FatError::invalid_name;
    auto components = tail.directory.empty() ? FatResult<Components>(current_)
                                              : resolve_path(tail.directory, current_);
    if (!components) return components.error;
    const auto directory = walk(*components, components->size());
    if (!directory) return directory.error;
    state = {.pattern = *pattern, .attributes = attributes, .directory_cluster = directory->first_cluster(),
             .next_index = 0, .finished = false};
    return find_next(state);
}

FatResult<FoundEntry> FatVolume::find_next(FindState& state)
{
    if (state.finished) return FatError::no_more_files;
    auto directory = directory_by_cluster(state.directory_cluster);
    if (!directory) return directory.error;
    for (std::uint32_t i = state.next_index; i < directory->entry_count(); ++i) {
        const auto entry = directory->read(i);
        if (!entry) return entry.error;
        if (entry->is_end()) break;
        if (!entry->in_use() || entry->is_long_name()) continue;
        if (!attributes_match(state.attributes, entry->attributes) || !name_matches(state.pattern, entry->name)) {
            continue;
        }
        state.finished = i + 1 >= Directory::kMaxEntries;
        state.next_index = static_cast<std::uint16_t>(i + 1);
        return FoundEntry{.name = display_name(entry->name), .attributes = entry->attributes,
                          .stamp = entry->stamp, .size = entry->size};
    }
    state.finished = true;
    return FatError::no_more_files;
}

// --- the volume as a whole ------------------------------------------------------------------------------------

FreeSpace FatVolume::free_space() const
{
    return {.sectors_per_cluster = layout_.sectors_per_cluster, .free_clusters = table_.free_clusters(),
            .total_clusters = layout_.cluster_count, .bytes_per_sector = 512};
}

FatResult<std::uint32_t> FatVolume::find_label(Directory& root)
{
    for (std::uint32_t i = 0; i < root.entry_count(); ++i) {
        const auto entry = root.read(i);
        if (!entry) return entry.error;
        if (entry->is_end()) break;
        if (entry->in_use() && entry->is_label()) return i;
    }
    return FatError::file_not_found;
}

std::optional<std::string> FatVolume::volume_label()
{
    Directory root = open_root(device_, layout_);
    const auto index = find_label(root);
    if (!index) return std::nullopt;
    const auto entry = root.read(*index);
    if (!entry) return std::nullopt;
    std::string label(entry->name.begin(), entry->name.end());
    return label.substr(0, label.find_last_not_of(' ') + 1);
}

FatError FatVolume::set_volume_label(std::string_view label)
{
    const auto name = parse_volume_label(label);
    if (!name) return FatError::invalid_name;
    Directory root = open_root(device_, layout_);
    auto index = find_label(root);
    if (!index) {
        if (index.error != FatError::file_not_found) return index.error;
        index = make_room(root);
        if (!index) return index.error;
    }
    const DirEntry entry{.name = *name, .attributes = fat_attribute::volume_label, .reserved = {}, .stamp = now(),
                         .first_cluster = 0, .size = 0};
    if (const FatError e = root.write(*index, entry); e != FatError::none) return e;
    if (!bpb_.extended) return FatError::none;
    // DOS 4 and later also keep the label in the boot sector; the two must agree.
    std::array<std::uint8_t, 512> boot;
    if (const FatError e = fat_error_of(device_.read(0, boot)); e != FatError::none) return e;
    bpb_.label = *name;
    std::copy(name->begin(), name->end(), boot.begin() + kBootSectorLabel);
    return fat_error_of(device_.write(0, boot));
}

FatError FatVolume::mark_bad(std::uint32_t lba)
{
    if (lba < layout_.data_start) return FatError::access_denied;
    const std::uint32_t cluster = (lba - layout_.data_start) / layout_.sectors_per_cluster + 2;
    if (!layout_.is_data_cluster(cluster)) return FatError::access_denied;
    const std::uint32_t value = table_.get(cluster);
    if (value == table_.bad_mark()) return FatError::none;
    if (value != 0) return FatError::access_denied;
    table_.set(cluster, table_.bad_mark());
    return finish(FatError::none);
}

} // namespace machine
