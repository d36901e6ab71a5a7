#pragma once
// The best score of any run, finished or not, kept in the preference store under "$bestRunScores"
// (the progress record's "$bestScores" counts finished levels only). Main thread only.
namespace Pelto {

class BestScore {
public:
    static constexpr const char* kKey = "$bestRunScores";

    // The best score kept so far (0 for a new player).
    static int Get();
    // Keeps `score` when it beats the best, and saves at once; true when it did.
    static bool Offer(int score);
    // Keeps `score` in the store when it beats the best, without saving; true when it did.
    static bool Keep(int score);
};

}  // namespace Pelto
