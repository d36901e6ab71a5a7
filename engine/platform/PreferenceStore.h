#pragma once
// Saved player preferences: integer, float and text values by key, kept in one JSON file
// ("prefs.json") in the game's data folder. Writes are atomic: a crash at any moment leaves either
// the old file or the new one on disk. Main thread only.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    // Where Flush stops on purpose, to show what a crash leaves behind (tests).
    enum class FailPoint { None, BeforeRename };

    static constexpr const char* kFileName = "prefs.json";

    // The process-wide store.
    static PreferenceStore& Instance();

    // An empty in-memory store; tests make their own.
    PreferenceStore() = default;

    // ---- File ----
    // Uses the folder (created when missing) and replaces the values with those of its prefs.json.
    // An unreadable file is moved aside as prefs.json.bad and the store starts empty. Returns
    // false, with one log line, when the folder cannot be created (Flush then fails too).
    bool Open(const std::filesystem::path& folder);
    // Writes all values to disk atomically. True when written, or when no folder is open (the
    // values then live in memory only). False, with one log line, when the file cannot be written.
    bool Flush();
    // Called after each flush that wrote the file (the browser copies it to persistent storage).
    void SetFlushListener(std::function<void()> listener) { _flushed = std::move(listener); }
    // The file the store reads and writes; empty before Open.
    const std::filesystem::path& FilePath() const { return _file; }

    // ---- Reading ----
    // The value stored under the key, or the default when absent or stored with another type.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;
    // All values as one JSON object, as they would be written (diagnostics).
    nlohmann::json Snapshot() const;

    // ---- Writing (in memory until Flush) ----
    // Stores the value under the key, replacing a value of any type.
    void SetInt(const std::string& key, int value);
    // A non-finite value is refused with one log line; the old value stays.
    void SetFloat(const std::string& key, float value);
    // A text that is not valid UTF-8 is refused with one log line; the old value stays.
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // ---- Tests ----
    // With BeforeRename, Flush writes and syncs the temporary file, then returns false.
    void SetFailPointForTests(FailPoint point) { _failPoint = point; }

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void SetAside(const std::string& reason);

    std::map<std::string, Value> _values;
    std::filesystem::path _folder;
    std::filesystem::path _file;
    FailPoint _failPoint = FailPoint::None;
    std::function<void()> _flushed;
};

}  // namespace engine
