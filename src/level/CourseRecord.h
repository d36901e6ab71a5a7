#pragma once
// What the barrier layer laid out, kept beside the course for the course dump and the tests: the
// picks as logged, every segment with its obstacles and candidate, the candidates in the order they
// were found, the caged birds and the finish.
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

namespace Pelto {

struct CourseRecord {
    struct Obstacle {
        float x = 0;
        float y = 0;
        int type = 0;
        std::string tag;
        float width = 0;
    };
    struct Segment {
        float x = 0;
        float length = 0;
        std::string param;
        std::vector<Obstacle> obstacles;
        std::optional<engine::Vec2> candidate;
    };
    struct CagedBird {
        float x = 0;
        float y = 0;
        int type = 0;
    };

    int level = 0;
    std::vector<std::string> picks;         // "n:ID", the layout's log lines in order
    std::vector<Segment> segments;
    std::vector<engine::Vec2> candidates;   // every candidate found, before the birds take theirs
    std::vector<CagedBird> cagedBirds;
    float finishX = 0;

    int obstacleCount() const {
        int n = 0;
        for (const Segment& s : segments) n += static_cast<int>(s.obstacles.size());
        return n;
    }
};

}  // namespace Pelto
