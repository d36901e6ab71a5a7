#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/platform/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

using safefile::ErrnoText;

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// The float a double rounds to, when that float is finite.
std::optional<float> ToFloat(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    if (std::fabs(value) <= FLT_MAX) return static_cast<float>(value);
    // Just above FLT_MAX still rounds down to it; from half a step above it rounds to infinity.
    if (std::fabs(value) < FLT_MAX + std::ldexp(1.0, 103)) return value > 0 ? FLT_MAX : -FLT_MAX;
    return std::nullopt;
}

// The double whose shortest text is the float's shortest text, so the file reads "0.1", not
// "0.10000000149011612"; falls back to the exact widening when that would not read back the same.
double FloatForJson(float value) {
    const std::string text = fmt::format("{}", value);
    const double shortest = std::strtod(text.c_str(), nullptr);
    if (ToFloat(shortest) == value) return shortest;
    return static_cast<double>(value);
}

using StoredValue = std::variant<int, float, std::string>;

const char* KindOf(const StoredValue& value) {
    if (std::holds_alternative<int>(value)) return "a whole number";
    if (std::holds_alternative<float>(value)) return "a number";
    return "a text";
}

std::string Shown(const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) return fmt::format("{}", *i);
    if (const float* f = std::get_if<float>(&value)) return fmt::format("{}", *f);
    const std::string& text = std::get<std::string>(value);
    if (text.size() > 40) return fmt::format("\"{}…\"", text.substr(0, 40));
    return fmt::format("\"{}\"", text);
}

// The key as a log line shows it: cut when long.
std::string KeyShown(const std::string& key) {
    if (key.size() <= 60) return key;
    return key.substr(0, 60) + "…";
}

// Reads the top level of a store file entry by entry, without building the document: every entry
// that can be read is kept, the others are named (the first few) and counted. Nested arrays and
// objects are walked over, not kept.
class StoreReader final : public nlohmann::json::json_sax_t {
public:
    static constexpr size_t kNamedDrops = 10;

    std::map<std::string, StoredValue> values;
    std::vector<std::string> dropLines;  // one per entry named
    size_t dropped = 0;                  // every entry dropped, named or not
    bool notAnObject = false;
    std::string lastKept;  // the key of the entry kept last

    bool null() override { return Unreadable("null"); }
    bool boolean(bool val) override { return Keep(StoredValue(val ? 1 : 0)); }
    bool number_integer(number_integer_t val) override {
        if (val < INT_MIN || val > INT_MAX) return Unreadable(fmt::format("{}, outside the whole-number range", val));
        return Keep(StoredValue(static_cast<int>(val)));
    }
    bool number_unsigned(number_unsigned_t val) override {
        if (val > static_cast<uint64_t>(INT_MAX)) {
            return Unreadable(fmt::format("{}, outside the whole-number range", val));
        }
        return Keep(StoredValue(static_cast<int>(val)));
    }
    bool number_float(number_float_t val, const string_t& text) override {
        const std::optional<float> f = ToFloat(val);
        if (!f) return Unreadable(fmt::format("{}, outside the number range", text));
        return Keep(StoredValue(*f));
    }
    bool string(string_t& val) override {
        if (_depth == 1 && val.size() > PreferenceStore::kMaxTextBytes) {
            return Unreadable(fmt::format("a text of {} bytes, over {}", val.size(), PreferenceStore::kMaxTextBytes));
        }
        return Keep(StoredValue(std::move(val)));
    }
    bool binary(binary_t&) override { return Unreadable("binary data"); }
    bool start_object(std::size_t) override {
        if (_depth == 0) {
            _depth = 1;
            return true;
        }
        if (_depth == 1) Unreadable("an object");
        ++_depth;
        return true;
    }
    bool end_object() override {
        --_depth;
        return true;
    }
    bool start_array(std::size_t) override {
        if (_depth == 0) {
            notAnObject = true;
            return false;
        }
        if (_depth == 1) Unreadable("an array");
        ++_depth;
        return true;
    }
    bool end_array() override {
        --_depth;
        return true;
    }
    bool key(string_t& val) override {
        if (_depth == 1) _key = std::move(val);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        // The parser's message quotes the last token, which may be the whole file.
        _error = std::string(ex.what()).substr(0, 160);
        return false;
    }
    const std::string& error() const { return _error; }

private:
    bool Keep(StoredValue value) {
        if (_depth == 0) {
            notAnObject = true;
            return false;
        }
        if (_depth > 1) return true;
        if (_key.size() > PreferenceStore::kMaxKeyBytes) {
            return Unreadable(fmt::format("a key of {} bytes, over {}", _key.size(), PreferenceStore::kMaxKeyBytes));
        }
        if (values.size() >= PreferenceStore::kMaxEntries && values.count(_key) == 0) {
            return Unreadable(fmt::format("past the first {} entries", PreferenceStore::kMaxEntries));
        }
        const std::string* text = std::get_if<std::string>(&value);
        const size_t bytes = _key.size() + (text ? text->size() : 0);
        if (values.count(_key) == 0 && bytes + _bytes > PreferenceStore::kMaxTotalBytes) {
            return Unreadable(fmt::format("past the store's first {} bytes", PreferenceStore::kMaxTotalBytes));
        }
        if (values.count(_key) == 0) _bytes += bytes;
        values[_key] = std::move(value);
        lastKept = _key;
        return true;
    }
    bool Unreadable(const std::string& what) {
        if (_depth == 0) {
            notAnObject = true;
            return false;
        }
        if (_depth > 1) return true;
        values.erase(_key);  // a later entry of the same key replaces an earlier one, readable or not
        ++dropped;
        if (dropLines.size() < kNamedDrops) dropLines.push_back(fmt::format("\"{}\" holds {}", KeyShown(_key), what));
        return true;
    }

    int _depth = 0;
    size_t _bytes = 0;
    std::string _key;
    std::string _error;
};

// What a store file gave.
struct StoreFile {
    enum class Kind { Missing, Fine, Damaged } kind = Kind::Missing;
    std::string damage;  // what is wrong with a damaged file, for the log
    std::map<std::string, StoredValue> values;
    std::vector<std::string> dropLines;
    size_t dropped = 0;
};

// Reads a whole file that is a regular file, never blocking on anything else (a FIFO), and at most
// `limit` bytes of it. False with `error` set when it is no regular file or cannot be read.
bool ReadRegularFile(const fs::path& path, size_t limit, std::string& out, bool& cut, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = ErrnoText(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a file";
        return false;
    }
    out.clear();
    cut = false;
    char buffer[64 * 1024];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = ErrnoText(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        const size_t room = limit - out.size();
        out.append(buffer, std::min(room, static_cast<size_t>(n)));
        if (static_cast<size_t>(n) > room) {
            cut = true;
            break;
        }
    }
    ::close(fd);
    return true;
}

void Gather(StoreFile& into, StoreReader& reader) {
    for (auto& [key, value] : reader.values) into.values.insert_or_assign(key, std::move(value));
    into.dropped += reader.dropped;
    for (std::string& line : reader.dropLines) {
        if (into.dropLines.size() < StoreReader::kNamedDrops) into.dropLines.push_back(std::move(line));
    }
}

// Every entry of a damaged store text that can still be read. The game writes one entry a line, so
// each whole line is read on its own and damage costs only the lines it touched; a text on one line
// keeps the entries before the damage (not the last of them when the text has no end: it may be cut).
void Salvage(StoreFile& file, StoreReader& prefix, const std::string& text) {
    if (text.find('\n') == std::string::npos) {
        const size_t last = text.find_last_not_of(" \t\r\n");
        if (last == std::string::npos || text[last] != '}') prefix.values.erase(prefix.lastKept);
        Gather(file, prefix);
        return;
    }
    size_t begin = 0;
    while (true) {
        const size_t end = text.find('\n', begin);
        if (end == std::string::npos) break;  // an unfinished last line may be cut
        std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!line.empty() && blank(line.front())) line.remove_prefix(1);
        while (!line.empty() && blank(line.back())) line.remove_suffix(1);
        if (!line.empty() && line.front() == '{') line.remove_prefix(1);
        if (!line.empty() && line.back() == '}') line.remove_suffix(1);
        if (!line.empty() && line.back() == ',') line.remove_suffix(1);
        if (line.empty() || line.front() != '"') continue;
        StoreReader one;
        const std::string entry = "{" + std::string(line) + "}";
        if (nlohmann::json::sax_parse(entry, &one) && !one.notAnObject) Gather(file, one);
    }
}

StoreFile ReadStoreFile(const fs::path& path) {
    StoreFile file;
    std::error_code ec;
    if (!fs::exists(path, ec) && !fs::is_symlink(path, ec)) return file;
    file.kind = StoreFile::Kind::Damaged;
    std::string text;
    bool cut = false;
    std::string error;
    if (!ReadRegularFile(path, PreferenceStore::kMaxFileBytes, text, cut, error)) {
        file.damage = error == "not a file" ? "is not a file" : fmt::format("cannot be read ({})", error);
        return file;
    }
    StoreReader reader;
    const bool parsed = nlohmann::json::sax_parse(text, &reader);
    if (reader.notAnObject) {
        file.damage = "is not a JSON object";
        return file;
    }
    if (!parsed || cut) {
        file.damage = cut ? fmt::format("is longer than {} bytes", PreferenceStore::kMaxFileBytes)
                          : fmt::format("is not valid JSON ({})", reader.error());
        Salvage(file, reader, text);
        return file;
    }
    file.kind = StoreFile::Kind::Fine;
    Gather(file, reader);
    return file;
}

bool WriteAll(int fd, const std::string& data) { return safefile::WriteAll(fd, data.data(), data.size()); }

using safefile::SyncFolder;

// The folder locks this process holds, by lock file, with the number of stores sharing each: two
// stores of one process on one folder are one copy of the game (tests open several).
struct FolderLock {
    int fd = -1;
    int users = 0;
};
// Never destroyed: the process-wide store releases its lock from its own destructor at exit.
std::map<std::string, FolderLock>& FolderLocks() {
    static auto* locks = new std::map<std::string, FolderLock>();
    return *locks;
}

constexpr const char* kLockSuffix = ".lock";
using safefile::kTmpSuffix;
constexpr const char* kBadSuffix = ".bad";
// What LockFolder says when the lock is held elsewhere.
constexpr const char* kAnotherCopy = "another copy";

// The number of a kept copy's name: 0 for prefs.json.bad, n for prefs.json.bad.n; nothing for any
// other name.
std::optional<int> CopyNumber(const std::string& name, const std::string& badName) {
    if (name == badName) return 0;
    if (name.size() <= badName.size() + 1 || name.compare(0, badName.size(), badName) != 0 ||
        name[badName.size()] != '.') {
        return std::nullopt;
    }
    const std::string digits = name.substr(badName.size() + 1);
    if (digits.size() > 9 || digits.front() == '0' || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(digits.c_str());
}

}  // namespace

PreferenceStore& PreferenceStore::Instance() {
    static PreferenceStore store;
    return store;
}

PreferenceStore::~PreferenceStore() { UnlockFolder(); }

bool PreferenceStore::Open(const fs::path& folder) {
    UnlockFolder();
    _values.clear();
    _reported.clear();
    _readOnly = false;
    _readOnlyReason.clear();
    _notice.clear();
    _failNoticed = false;
    _folder = folder;
    _file = folder / kFileName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Log::Error("preferences folder {} cannot be created: {}", folder.string(),
                   ec ? ec.message() : "not a folder");
        return false;
    }
    if (const std::string why = LockFolder(); !why.empty()) {
        // The other copy saves (or may): this one must neither write nor tidy what it finds.
        _readOnly = true;
        if (why == kAnotherCopy) {
            _readOnlyReason = "another copy of the game is running";
            Log::Warning("preferences: another copy of the game is running on {}; this copy reads what is saved "
                         "there but saves nothing",
                         folder.string());
        } else {
            _readOnlyReason = "its save folder cannot be locked";
            Log::Warning("preferences: {}; this copy reads what is saved in {} but saves nothing, as a second copy "
                         "would",
                         why, folder.string());
        }
    } else {
        RemoveUnfinishedSaves();
    }
    Load();
    return true;
}

std::string PreferenceStore::LockFolder() {
    fs::path lockFile = _file;
    lockFile += kLockSuffix;
    std::error_code ec;
    const fs::path absolute = fs::absolute(lockFile, ec);
    const std::string key = (ec ? lockFile : absolute).lexically_normal().string();
    auto& locks = FolderLocks();
    if (auto it = locks.find(key); it != locks.end()) {
        ++it->second.users;
        _lockKey = key;
        return {};
    }
    // Never through a link (it would create or lock a file elsewhere), never blocking on a FIFO.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return fmt::format("the lock file {} cannot be opened: {}", lockFile.string(), ErrnoText(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fmt::format("the lock file {} is not a file", lockFile.string());
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere means another copy; a file system without locks is no reason
        // to stop saving.
        if (error == EWOULDBLOCK) return kAnotherCopy;
        return {};
    }
    locks[key] = FolderLock{fd, 1};
    _lockKey = key;
    return {};
}

void PreferenceStore::UnlockFolder() {
    if (_lockKey.empty()) return;
    auto& locks = FolderLocks();
    if (auto it = locks.find(_lockKey); it != locks.end() && --it->second.users == 0) {
        ::close(it->second.fd);  // releases the lock
        locks.erase(it);
    }
    _lockKey.clear();
}

void PreferenceStore::RemoveUnfinishedSaves() {
    // This copy holds the folder: a temporary file found now belongs to a save that never finished
    // (its process was killed), here or in an earlier run. The plain name is that of older versions.
    const std::string prefix = std::string(kFileName) + ".";
    std::error_code ec;
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const bool temporary = name == std::string(kFileName) + kTmpSuffix ||
                               (name.size() > prefix.size() + std::strlen(kTmpSuffix) &&
                               name.compare(0, prefix.size(), prefix) == 0 &&
                               name.compare(name.size() - std::strlen(kTmpSuffix), std::string::npos, kTmpSuffix) == 0);
        if (!temporary) continue;
        std::error_code removeError;
        if (!it->is_regular_file(removeError)) continue;
        if (fs::remove(it->path(), removeError)) Log::Info("preferences: removed unfinished {}", it->path().string());
    }
}

void PreferenceStore::Load() {
    StoreFile file = ReadStoreFile(_file);
    if (file.kind == StoreFile::Kind::Missing) return;
    _values = std::move(file.values);
    for (const std::string& line : file.dropLines) {
        Log::Warning("preferences file {}: {}, which cannot be read; entry dropped", _file.string(), line);
    }
    if (file.dropped > file.dropLines.size()) {
        Log::Warning("preferences file {}: {} more entries that cannot be read dropped", _file.string(),
                     file.dropped - file.dropLines.size());
    }
    if (file.kind == StoreFile::Kind::Fine) return;

    // Damaged: what it lost comes from the copy of the last store written.
    const size_t salvaged = _values.size();
    size_t restored = 0;
    const StoreFile backup = ReadStoreFile(_folder / kBackupName);
    if (backup.kind == StoreFile::Kind::Fine) {
        for (const auto& [key, value] : backup.values) restored += _values.emplace(key, value).second ? 1 : 0;
    }
    std::string kept;
    if (backup.kind == StoreFile::Kind::Fine) {
        kept = fmt::format("{} entries read from it, {} restored from {}", salvaged, restored, kBackupName);
    } else {
        kept = fmt::format("{} entries read from it, no backup copy to restore the rest from", salvaged);
    }
    const bool keptAside = SetAside(file.damage, kept);
    if (_values.empty()) return;
    if (backup.kind == StoreFile::Kind::Fine) {
        _notice = "Your saved progress was damaged and has been restored from its backup";
    } else {
        _notice = fmt::format("Your saved progress was damaged: {} of its entries could be restored", salvaged);
    }
    // The damaged file is gone from its place: what was restored is saved at once.
    if (keptAside) Flush();
}

bool PreferenceStore::KeepAside(fs::path& kept, std::string& error) {
    if (_failPoint == FailPoint::KeepAside) {
        error = "test fail point";
        return false;
    }
    // The newest copy takes the number after the highest in use; a name in use is never replaced.
    const std::string badName = std::string(kFileName) + kBadSuffix;
    std::vector<int> numbers;
    std::error_code ec;
    for (fs::directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (auto n = CopyNumber(it->path().filename().string(), badName)) numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    int next = numbers.empty() ? 0 : numbers.back() + 1;
    auto nameOf = [&](int n) { return _folder / (n == 0 ? badName : badName + "." + std::to_string(n)); };
    while (fs::exists(nameOf(next), ec) || fs::is_symlink(nameOf(next), ec)) ++next;
    kept = nameOf(next);
    if (::rename(_file.c_str(), kept.c_str()) != 0) {
        error = ErrnoText(errno);
        return false;
    }
    // Only the last few copies stay; something else under a copy's name (a folder) is left alone.
    numbers.push_back(next);
    const size_t keep = static_cast<size_t>(kKeptCopies);
    for (size_t i = 0; i + keep < numbers.size(); ++i) {
        std::error_code removeError;
        if (fs::is_regular_file(nameOf(numbers[i]), removeError)) fs::remove(nameOf(numbers[i]), removeError);
    }
    return true;
}

bool PreferenceStore::SetAside(const std::string& reason, const std::string& kept) {
    if (_readOnly) {
        Log::Warning("preferences file {} {}; {}; leaving it to the copy of the game that holds the folder",
                     _file.string(), reason, kept);
        return false;
    }
    fs::path copy;
    std::string error;
    if (!KeepAside(copy, error)) {
        // Writing now would replace the player's progress with what could be read of it.
        _readOnly = true;
        _readOnlyReason = "its saved progress is damaged";
        Log::Error("preferences file {} {}; {}; it could not be kept aside ({}), so this run saves nothing, leaving "
                   "the file as it is",
                   _file.string(), reason, kept, error);
        return false;
    }
    Log::Warning("preferences file {} {}; {}; kept as {}", _file.string(), reason, kept, copy.string());
    return true;
}

bool PreferenceStore::WriteReplacing(const fs::path& target, const std::string& text, std::string& error) {
    // A new file of this process and this save alone, created exclusively: another copy's or an
    // earlier save's unfinished file, or anything planted under the name (a link, a FIFO), is never
    // opened; the next name is taken instead.
    fs::path tmp;
    const int fd = safefile::CreateTemporary(_file, _saves, tmp, error);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text);
    int code = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        error = fmt::format("cannot write {}: {}", tmp.string(), ErrnoText(code));
        return false;
    }
    if (_failPoint == FailPoint::BeforeRename) {
        error = "test fail point";
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        code = errno;
        ::unlink(tmp.c_str());
        error = fmt::format("cannot replace {}: {}", target.string(), ErrnoText(code));
        return false;
    }
    return true;
}

bool PreferenceStore::Flush() {
    if (_file.empty()) return true;
    if (_readOnly) return false;
    const std::string text =
        Snapshot().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    fs::create_directories(_folder, ec);
    std::string error;
    if (!WriteReplacing(_file, text, error)) {
        if (_failPoint == FailPoint::BeforeRename) {
            Log::Warning("preferences: stopped before replacing {} (test fail point)", _file.string());
            return false;
        }
        Log::Error("preferences not saved: {}", error);
        if (!_failNoticed) {
            _failNoticed = true;
            _notice = "Your progress could not be saved";
        }
        return false;
    }
    _failNoticed = false;
    // The backup copy follows; a kill between the two leaves it one save behind, which is fine.
    if (!WriteReplacing(_folder / kBackupName, text, error)) Log::Warning("preferences backup not written: {}", error);
    SyncFolder(_folder);
    if (_flushed) _flushed();
    return true;
}

void PreferenceStore::ReportKind(const std::string& key, const char* wanted, const Value& value) const {
    if (!_reported.insert(key).second) return;
    Log::Warning("preferences: \"{}\" holds {} {} where {} is wanted; using the default", KeyShown(key),
                 KindOf(value), Shown(value), wanted);
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    // A whole number written as a float (500.0) means that number.
    if (const float* f = std::get_if<float>(&it->second)) {
        if (std::trunc(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f) return static_cast<int>(*f);
    }
    ReportKind(key, "a whole number", it->second);
    return def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const float* v = std::get_if<float>(&it->second)) return *v;
    if (const int* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    ReportKind(key, "a number", it->second);
    return def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    ReportKind(key, "a text", it->second);
    return def;
}

bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

nlohmann::json PreferenceStore::Snapshot() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) {
            doc[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            doc[key] = FloatForJson(*f);
        } else {
            doc[key] = std::get<std::string>(value);
        }
    }
    return doc;
}

bool PreferenceStore::Fits(const std::string& key, size_t bytes) const {
    size_t total = key.size() + bytes;
    for (const auto& [k, v] : _values) {
        if (k == key) continue;
        const std::string* text = std::get_if<std::string>(&v);
        total += k.size() + (text ? text->size() : 0);
    }
    if (total <= kMaxTotalBytes) return true;
    Log::Warning("preferences: \"{}\" would take the store past {} bytes; value not stored", KeyShown(key),
                 kMaxTotalBytes);
    return false;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    if (!IsValidUtf8(key)) {
        Log::Warning("preferences: key is not valid UTF-8; value not stored");
        return;
    }
    if (_values.count(key) == 0 && !Fits(key, 0)) return;
    _values[key] = value;
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    if (!IsValidUtf8(key)) {
        Log::Warning("preferences: key is not valid UTF-8; value not stored");
        return;
    }
    if (!std::isfinite(value)) {
        Log::Warning("preferences: {} for \"{}\" is not a finite number; value not stored", value, key);
        return;
    }
    if (_values.count(key) == 0 && !Fits(key, 0)) return;
    _values[key] = value;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(key)) {
        Log::Warning("preferences: key is not valid UTF-8; value not stored");
        return;
    }
    if (!IsValidUtf8(value)) {
        Log::Warning("preferences: text for \"{}\" is not valid UTF-8; value not stored", key);
        return;
    }
    if (!Fits(key, value.size())) return;
    _values[key] = value;
}

void PreferenceStore::DeleteKey(const std::string& key) { _values.erase(key); }

void PreferenceStore::DeleteAll() { _values.clear(); }

}  // namespace engine
