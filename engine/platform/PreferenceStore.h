#pragma once
// Saved player preferences: integer, float and text values by key, kept in one JSON file
// ("prefs.json") in the game's data folder. Writes are atomic: a crash at any moment leaves either
// the old file or the new one on disk. One copy of the game at a time writes a folder: a second
// copy started on it reads the values but saves nothing. Main thread only.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>

namespace engine {

class PreferenceStore {
public:
    // Where Flush stops on purpose, to show what a crash leaves behind (tests).
    // KeepAside: an unreadable file cannot be moved aside.
    enum class FailPoint { None, BeforeRename, KeepAside };

    static constexpr const char* kFileName = "prefs.json";
    // A second copy of the last store written, beside it: a damaged store is restored from it.
    static constexpr const char* kBackupName = "prefs.json.last";
    // Copies of unreadable files kept beside the store: prefs.json.bad, then prefs.json.bad.1, .2, …
    // (the highest number is the newest); the oldest beyond this many are removed.
    static constexpr int kKeptCopies = 5;
    // What a store of this game holds is small; entries past these limits are not carried.
    static constexpr size_t kMaxEntries = 1000;
    static constexpr size_t kMaxKeyBytes = 256;
    static constexpr size_t kMaxTextBytes = 64 * 1024;
    // All keys and texts together; an entry past it is not carried (one line), so a save stays small.
    static constexpr size_t kMaxTotalBytes = 1024 * 1024;
    // A store file longer than this is read only this far (what follows is lost as damage).
    static constexpr size_t kMaxFileBytes = 64 * kMaxTotalBytes;

    // The process-wide store.
    static PreferenceStore& Instance();

    // An empty in-memory store; tests make their own.
    PreferenceStore() = default;
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // ---- File ----
    // Uses the folder (created when missing) and replaces the values with those of its prefs.json.
    // Every entry that can be read is kept; one that cannot (null, an array or an object, a number
    // out of range, a key or text past the limits above) is dropped with one log line naming it.
    // A damaged file (cut, garbled, no JSON object, not a file) is moved aside as the newest kept
    // copy; every entry that can still be read from it is kept (line by line), the entries it lost
    // are taken from the backup copy, the result is saved at once, and one notice for the player
    // says what was restored (TakeNotice). When it cannot be moved aside, nothing is saved this run,
    // so the file stays for repair. Another copy of the game on the folder, or a lock that cannot be
    // taken: its values are read, nothing is saved, one log line. Returns false, with one log line,
    // when the folder cannot be created (Flush then fails too).
    bool Open(const std::filesystem::path& folder);
    // Writes all values to disk atomically, through a temporary file of this process's own. True when
    // written, or when no folder is open (the values then live in memory only). False when the file
    // cannot be written (one log line) or when this run saves nothing (told once, at Open).
    bool Flush();
    // Called after each flush that wrote the file (the browser copies it to persistent storage).
    void SetFlushListener(std::function<void()> listener) { _flushed = std::move(listener); }
    // The file the store reads and writes; empty before Open.
    const std::filesystem::path& FilePath() const { return _file; }
    // Whether Flush writes the file: false while another copy of the game holds the folder, or
    // when an unreadable file could not be moved aside.
    bool savesToDisk() const { return !_file.empty() && !_readOnly; }
    // Why this copy saves nothing, in a few words for the player; empty while it saves.
    const std::string& notSavingReason() const { return _readOnlyReason; }
    // The notice the player should see once: what a damaged store was restored to, or that a save
    // failed (the first failure after a save that worked). Empty when there is none; taking clears it.
    std::string TakeNotice() { return std::exchange(_notice, std::string()); }
    bool hasNotice() const { return !_notice.empty(); }

    // ---- Reading ----
    // The value stored under the key, or the default when absent. A value of another kind is read
    // when it has one plain meaning (500.0 or true as an int, 3 as a float); otherwise the default,
    // and one log line per key and Open says so.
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
    bool SetAside(const std::string& reason, const std::string& kept);
    bool KeepAside(std::filesystem::path& kept, std::string& error);
    void RemoveUnfinishedSaves();
    // Empty when this copy holds the folder; otherwise why it cannot.
    std::string LockFolder();
    // Writes `text` over `target` through a new temporary file; false with `error` set.
    bool WriteReplacing(const std::filesystem::path& target, const std::string& text, std::string& error);
    bool Fits(const std::string& key, size_t bytes) const;
    void UnlockFolder();
    void ReportKind(const std::string& key, const char* wanted, const Value& value) const;

    std::map<std::string, Value> _values;
    std::filesystem::path _folder;
    std::filesystem::path _file;
    std::string _lockKey;  // the folder lock this store holds; empty when none
    bool _readOnly = false;
    std::string _readOnlyReason;
    std::string _notice;
    bool _failNoticed = false;  // the player has been told of a failed save since the last good one
    unsigned _saves = 0;   // numbers this process's temporary files
    // Keys whose value of another kind has been reported since Open.
    mutable std::set<std::string> _reported;
    FailPoint _failPoint = FailPoint::None;
    std::function<void()> _flushed;
};

}  // namespace engine
