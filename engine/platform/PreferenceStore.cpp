#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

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

std::optional<StoredValue> FromJson(const nlohmann::json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v <= static_cast<uint64_t>(INT_MAX)) return StoredValue(static_cast<int>(v));
    } else if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v >= INT_MIN && v <= INT_MAX) return StoredValue(static_cast<int>(v));
    } else if (j.is_number_float()) {
        if (const auto v = ToFloat(j.get<double>())) return StoredValue(*v);
    } else if (j.is_string()) {
        return StoredValue(j.get<std::string>());
    }
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& data) {
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; some file systems cannot sync a folder, which is fine.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PreferenceStore& PreferenceStore::Instance() {
    static PreferenceStore store;
    return store;
}

bool PreferenceStore::Open(const fs::path& folder) {
    _values.clear();
    _folder = folder;
    _file = folder / kFileName;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Log::Error("preferences folder {} cannot be created: {}", folder.string(),
                   ec ? ec.message() : "not a folder");
        return false;
    }
    Load();
    return true;
}

void PreferenceStore::Load() {
    std::error_code ec;
    fs::path tmp = _file;
    tmp += ".tmp";
    if (fs::exists(tmp, ec)) {
        fs::remove(tmp, ec);
        Log::Info("preferences: removed unfinished {}", tmp.string());
    }
    if (!fs::exists(_file, ec)) return;
    if (!fs::is_regular_file(_file, ec)) {
        SetAside("is not a file");
        return;
    }

    std::ifstream in(_file, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in || in.bad()) {
        SetAside("cannot be read");
        return;
    }
    in.close();

    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        SetAside("is not valid JSON");
        return;
    }
    if (!doc.is_object()) {
        SetAside("is not a JSON object");
        return;
    }
    for (const auto& [key, j] : doc.items()) {
        auto value = FromJson(j);
        if (!value) {
            SetAside(fmt::format("holds \"{}\", which is not an integer, a float or a text", key));
            return;
        }
        _values[key] = std::move(*value);
    }
}

void PreferenceStore::SetAside(const std::string& reason) {
    _values.clear();
    fs::path bad = _file;
    bad += ".bad";
    std::error_code ec;
    fs::rename(_file, bad, ec);
    if (ec) {
        Log::Warning("preferences file {} {}; starting with defaults (could not keep it as {}: {})",
                     _file.string(), reason, bad.string(), ec.message());
    } else {
        Log::Warning("preferences file {} {}; starting with defaults, kept as {}", _file.string(), reason,
                     bad.string());
    }
}

bool PreferenceStore::Flush() {
    if (_file.empty()) return true;
    const std::string text =
        Snapshot().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    fs::path tmp = _file;
    tmp += ".tmp";

    std::error_code ec;
    fs::create_directories(_folder, ec);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("preferences not saved: cannot create {}: {}", tmp.string(), ErrnoText(errno));
        return false;
    }
    bool ok = WriteAll(fd, text);
    int error = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        Log::Error("preferences not saved: cannot write {}: {}", tmp.string(), ErrnoText(error));
        return false;
    }
    if (_failPoint == FailPoint::BeforeRename) {
        Log::Warning("preferences: stopped before replacing {} (test fail point)", _file.string());
        return false;
    }
    if (::rename(tmp.c_str(), _file.c_str()) != 0) {
        error = errno;
        ::unlink(tmp.c_str());
        Log::Error("preferences not saved: cannot replace {}: {}", _file.string(), ErrnoText(error));
        return false;
    }
    SyncFolder(_folder);
    if (_flushed) _flushed();
    return true;
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    const auto it = _values.find(key);
    if (it == _values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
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

void PreferenceStore::SetInt(const std::string& key, int value) {
    if (!IsValidUtf8(key)) {
        Log::Warning("preferences: key is not valid UTF-8; value not stored");
        return;
    }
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
    _values[key] = value;
}

void PreferenceStore::DeleteKey(const std::string& key) { _values.erase(key); }

void PreferenceStore::DeleteAll() { _values.clear(); }

}  // namespace engine
