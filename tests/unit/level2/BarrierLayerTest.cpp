/*
 * Builds scenes holding one BarrierLayer and checks the course it lays, from the smallest piece
 * up. LoadLayer sets up the layer with looks of known width and, when given one, a hand-written
 * table. Single-segment tests then call _MakeMarrierItem directly through Lay, while whole-course
 * tests run Frames(1), which draws the rows, places the birds and moves the finish marker. Results
 * are read from the layer's record, its candidate list, its start position and its children. The
 * shipped-level test skips LoadLayer, sets up the world by itself and reaches the layer through
 * BarrierLayer::Instance.
 */
#include "LevelFixture.h"

#include "game/ShippedAssets.h"

#include "birds/BirdTemplate.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "level/BarrierConfigItem.h"
#include "level/BarrierLayer.h"
#include "scenes/LevelTemplates.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using Pelto::BarrierConfigItem;
using Pelto::BarrierLayer;
using Pelto::CourseRecord;

namespace {

// The two widths differ so that a segment's length tells which kind of obstacle was the widest in
// it. That 3.2 is also the drop under a high column is a coincidence: "6|7;9|0" places no obstacle
// and still expects 9 - 3.2.
constexpr float kCloudWidth = 3.2f;
constexpr float kBalloonWidth = 1.5f;
constexpr const char* kHeader = "ID,Param1,Param2,Param3,Param4,Param5,Weight,DifficultLevel\n";
// The row with the smallest ID is never drawn; every table starts with it.
constexpr const char* kNeverDrawn = "99,0,0,0,0,0,50,0\n";

// An obstacle look: a tagged root with a sprite renderer as wide as the look.
engine::Template Look(const char* name, const char* tag, float width) {
    // The lambda keeps the tag as a bare pointer, so the text must outlive the template; string
    // literals do.
    return {name, [tag, width](engine::SceneObject& root) {
                root.SetTag(tag);
                root.AddComponent<engine::SpriteRenderer>()->SetSize({width, 1.0f});
            }};
}

// Puts the header and row 99 in front, so that the caller's first row can be drawn too. Rows
// passed in need IDs above 99 for that to hold.
std::unique_ptr<BarrierConfigItem> Table(const std::string& rows) {
    auto table = std::make_unique<BarrierConfigItem>();
    table->Load(std::string(kHeader) + kNeverDrawn + rows);
    return table;
}

// One row of five identical segments.
std::string Row(int id, const std::string& segment, int weight = 10) {
    // Row(201, "2|4") gives "201,2|4,2|4,2|4,2|4,2|4,10,0". With five equal segments, the content
    // of a drawn row is known wherever it lands in the course.
    std::ostringstream out;
    out << id;
    for (int i = 0; i < 5; ++i) out << ',' << segment;
    out << ',' << weight << ",0\n";
    return out.str();
}

class BarrierLayerTest : public test::LevelTest {
protected:
    // Loads the fixture with a layer of one cloud look, one balloon look, the real caged bird, four
    // named cages and bursts, and three controllers; `table` (when given) replaces the shipped table.
    void LoadLayer(std::unique_ptr<BarrierConfigItem> table = nullptr) {
        // The builder borrows `table` by reference, so it has to run before LoadLayer returns. The
        // tests count on that as well, since they use `layer` right after the call.
        Load([this, &table](engine::Scene& scene) {
            finish = scene.CreateObject("PassGamePos");
            // The marker starts off the ground and away from the course's end, so finding it at
            // height zero later proves that the layer moved it.
            finish->transform().SetPosition({100, 4.5f, 0});
            engine::SceneObject* object = scene.CreateObject("BarrierLayer");
            layer = object->AddComponent<BarrierLayer>();
            layer->m_passGamePosObj = finish;
            // With a single look in each list, the random choice of look cannot change a width,
            // and lengths can be worked out by hand.
            layer->m_cloudTemplates = {Look("Cloud", "Enemy", kCloudWidth)};
            layer->m_balloonTemplates = {Look("Balloon", "Obstacle", kBalloonWidth)};
            layer->m_birdTemplate = Pelto::CagedBirdTemplate();
            // Cages and bursts are added in the same order with the same number, so equal numbers
            // in two sprite names mean equal positions in the two lists.
            for (int c = 1; c <= 4; ++c) {
                layer->m_LockBirdSprites.push_back(test::NamedSprite("cage" + std::to_string(c)));
                layer->m_brukenSprite.push_back(test::NamedSprite("burst" + std::to_string(c)));
            }
            // The fixture's own list grows by three with each call, also when one test loads
            // several layers; a layer receives just the three newest.
            for (int j = 0; j < 3; ++j) {
                controllers.push_back(std::make_shared<engine::AnimatorController>());
                layer->m_AnimContrList.push_back(controllers.back());
            }
            // The table must be handed over before the first frame, because that frame draws the
            // rows.
            if (table) layer->UseConfig(std::move(table));
        });
    }

    // The obstacles and caged birds the layer holds, by tag.
    int ChildrenTagged(const char* tag) const {
        int n = 0;
        for (const auto& child : layer->sceneObject().children()) n += child->CompareTag(tag);
        return n;
    }

    // Lays one segment on a fresh layer that has not built anything.
    struct Laid {
        // `n` and `num` are passed by reference to _MakeMarrierItem: `n` goes up by one per
        // segment, `num` by one per candidate added.
        int n = 0;
        int num = 0;
        CourseRecord::Segment segment;
    };
    // `num` is the candidate count the layer is told it already has, so a test can reach the limit
    // without laying thirty segments. The segment is copied out, so it stays valid when later
    // calls add to the record. The start position is not reset between calls.
    Laid Lay(const std::string& param, int num = 0) {
        Laid laid;
        laid.num = num;
        layer->_MakeMarrierItem(param, laid.n, laid.num);
        laid.segment = layer->record().segments.back();
        return laid;
    }

    BarrierLayer* layer = nullptr;
    engine::SceneObject* finish = nullptr;
    std::vector<std::shared_ptr<engine::AnimatorController>> controllers;
};

// ---- one segment

TEST_F(BarrierLayerTest, ASegmentIsAColumnAsLongAsItsWidestObstacleWithACandidateByItsHeights) {
    struct Case {
        const char* param;
        float length;
        int obstacles;
        // Without a value, the segment must offer no candidate.
        std::optional<float> candidateY;
    };
    // An entry is height|type; types 1 to 3 are balloons and 4 to 6 clouds. If the lowest height
    // is above 5, the candidate lies 3.2 under the last entry: "6|4;9|1" gives 9 - 3.2 = 5.8. If
    // the highest is at most 5, it lies 2.6 over the last entry: "1|1;4|5" gives 4 + 2.6 = 6.6.
    // "2|4;8|1" meets neither condition.
    const Case cases[] = {
        {"6|4;9|1", kCloudWidth, 2, 9 - 3.2f},  // all high: under the last entry
        {"1|1;4|5", kCloudWidth, 2, 4 + 2.6f},  // all low: over the last entry
        {"2|4;8|1", kCloudWidth, 2, std::nullopt},  // both: none
        {"5|4", kCloudWidth, 1, 5 + 2.6f},      // a lowest height of 5 is not high; a highest of 5 is low
        {"6|4", kCloudWidth, 1, 6 - 3.2f},
        {"3|2", kBalloonWidth, 1, 3 + 2.6f},
        {"6|7;9|0", 0, 0, 9 - 3.2f},            // types outside 1 to 6 place nothing but count as heights
        {"2|4|99", kCloudWidth, 1, 2 + 2.6f},   // fields after the second are ignored
        {" 2 | 4 ", kCloudWidth, 1, 2 + 2.6f},  // white space around the numbers is fine
        {"-1|4", kCloudWidth, 1, -1 + 2.6f},
    };
    LoadLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        // Read before laying, because the call moves the start position on by the segment's
        // length. All cases share one layer, so each begins where the previous one ended.
        const float x = layer->startPos().x;
        const Laid laid = Lay(c.param);
        EXPECT_EQ(laid.n, 1);
        // A difference of two running float sums loses some digits, hence the tolerance here and
        // the stricter check on the stored length.
        EXPECT_NEAR(layer->startPos().x - x, c.length, 1e-4);
        EXPECT_FLOAT_EQ(laid.segment.length, c.length);
        EXPECT_FLOAT_EQ(laid.segment.x, x);
        EXPECT_EQ(static_cast<int>(laid.segment.obstacles.size()), c.obstacles);
        ASSERT_EQ(laid.segment.candidate.has_value(), c.candidateY.has_value());
        EXPECT_EQ(laid.num, c.candidateY ? 1 : 0);
        if (c.candidateY) {
            EXPECT_FLOAT_EQ(laid.segment.candidate->x, x);
            EXPECT_FLOAT_EQ(laid.segment.candidate->y, *c.candidateY);
            // Compared just when a candidate is due; otherwise the last element would belong to an
            // earlier case.
            EXPECT_EQ(layer->barrierPosList().back(), (engine::Vec3{x, *c.candidateY, 0}));
        }
    }
}

TEST_F(BarrierLayerTest, ObstaclesStandInAColumnAtTheSegmentsStartAsChildrenOfTheLayer) {
    LoadLayer();
    const float x = layer->startPos().x;
    Lay("2|4;8|1");
    ASSERT_EQ(layer->sceneObject().childCount(), 2);
    // Children come in the order of the entries, so the cloud of "2|4" is first and the balloon of
    // "8|1" second.
    const engine::SceneObject* cloud = layer->sceneObject().GetChild(0);
    const engine::SceneObject* balloon = layer->sceneObject().GetChild(1);
    EXPECT_TRUE(cloud->CompareTag("Enemy"));
    EXPECT_TRUE(balloon->CompareTag("Obstacle"));
    EXPECT_EQ(cloud->transform().position(), (engine::Vec3{x, 2, 0}));
    EXPECT_EQ(balloon->transform().position(), (engine::Vec3{x, 8, 0}));
}

TEST_F(BarrierLayerTest, AnEmptySegmentIsThreeUnitsWithACandidateFromThreeToSeven) {
    LoadLayer();
    std::set<float> heights;
    // With even odds, 200 draws miss one of the five heights with a chance far below one in a
    // billion. Lay passes a count of 0 each time, so the limit of thirty does not cut in although
    // the list grows well past it.
    for (int i = 0; i < 200; ++i) {
        const float x = layer->startPos().x;
        const Laid laid = Lay("0");
        EXPECT_FLOAT_EQ(layer->startPos().x - x, 3.0f);
        ASSERT_TRUE(laid.segment.candidate);
        EXPECT_EQ(laid.num, 1);
        heights.insert(laid.segment.candidate->y);
    }
    EXPECT_EQ(heights, (std::set<float>{3, 4, 5, 6, 7}));
    EXPECT_EQ(layer->sceneObject().childCount(), 0);
}

TEST_F(BarrierLayerTest, ThirtyCandidatesAreTheMostAndAnEmptySegmentThenDrawsNoNumber) {
    LoadLayer();
    for (const char* param : {"6|4", "1|1"}) {
        SCOPED_TRACE(param);
        // The list is still empty here, so it is the count passed in, not the list's size, that
        // stops the candidate.
        const Laid laid = Lay(param, BarrierLayer::kMaxCandidates);
        EXPECT_EQ(laid.num, BarrierLayer::kMaxCandidates);
        EXPECT_FALSE(laid.segment.candidate);
    }
    // Takes the first number of a seed, seeds again, lays the segment and draws once more. Getting
    // the same number shows that laying used none; a draw in between would have shifted the
    // sequence.
    engine::Random::Seed(99);
    const int first = engine::Random::Range(0, 1 << 30);
    engine::Random::Seed(99);
    const Laid laid = Lay("0", BarrierLayer::kMaxCandidates);
    EXPECT_FALSE(laid.segment.candidate);
    EXPECT_FLOAT_EQ(laid.segment.length, 3.0f);
    EXPECT_EQ(engine::Random::Range(0, 1 << 30), first);
    EXPECT_TRUE(layer->barrierPosList().empty());
}

TEST_F(BarrierLayerTest, ATypeOutsideOneToSixSpawnsNothingAndDrawsNoNumber) {
    LoadLayer();
    // 0 and 7 are the nearest values on either side of the valid range.
    for (int type : {0, 7, -3, 100}) {
        engine::Random::Seed(5);
        EXPECT_EQ(layer->InstanceMarrierObj(type, {10, 2, 0.1f}), 0.0f);
        // Drawn after the call, then compared with the first number of the same seed; they match
        // just when the call drew nothing.
        const int next = engine::Random::Range(0, 1 << 30);
        engine::Random::Seed(5);
        EXPECT_EQ(next, engine::Random::Range(0, 1 << 30)) << "type " << type;
    }
    EXPECT_EQ(layer->sceneObject().childCount(), 0);
}

// ---- malformed descriptions

TEST_F(BarrierLayerTest, AMalformedEntryIsSkippedWithOneLogLineNamingTheRowAndTheText) {
    struct Case {
        const char* param;
        const char* named;  // the text the log line shows
        int obstacles;
        std::optional<float> candidateY;
    };
    // A bad entry adds neither an obstacle nor a height. In "2|4;x|1" just the 2 counts, so the
    // column is low and the candidate is at 2 + 2.6 = 4.6. " 0" misses the exact match for an
    // empty segment, is read as an entry and fails for want of a separator.
    const Case cases[] = {
        {"", "empty", 0, std::nullopt},
        {"2-4", "\"2-4\"", 0, std::nullopt},
        {"a|4", "\"a|4\"", 0, std::nullopt},
        {"2|b", "\"2|b\"", 0, std::nullopt},
        {"2.5|4", "\"2.5|4\"", 0, std::nullopt},
        {"2|4;x|1", "\"x|1\"", 1, 2 + 2.6f},  // the good entry stands, the bad one does not count
        {"8|4;;", "\"\"", 1, 8 - 3.2f},
        {" 0", "\" 0\"", 0, std::nullopt},  // only exactly "0" is an empty segment
    };
    LoadLayer(Table(Row(101, "0") + Row(201, "0") + Row(301, "0")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        // Created anew for each case, so the counts cover that case's lines alone.
        engine::ScopedLogCapture log;
        const Laid laid = Lay(c.param);
        EXPECT_EQ(laid.n, 1);
        EXPECT_EQ(static_cast<int>(laid.segment.obstacles.size()), c.obstacles);
        EXPECT_EQ(laid.segment.candidate.has_value(), c.candidateY.has_value());
        if (c.candidateY) {
            EXPECT_FLOAT_EQ(laid.segment.candidate->y, *c.candidateY);
        }
        const int warnings = log.CountAtLeast(engine::LogLevel::Warning);
        // "8|4;;" splits into one good entry and two empty texts, and each empty text is logged.
        // Counting the warnings as well as the named text rules out extra warnings about something
        // else.
        EXPECT_EQ(warnings, std::string(c.param) == "8|4;;" ? 2 : 1);
        EXPECT_EQ(log.Count(c.named), std::string(c.param) == "8|4;;" ? 2 : 1);
    }
}

TEST_F(BarrierLayerTest, ACourseWithMalformedCellsStillHasThirtySegmentsAndNamesTheRow) {
    // The five cells of row 101 are an empty one, "2-4", "a|4", "2|4;x|1" and "0", so four are
    // bad. It is the one row that can be drawn for its head, which makes both draws certain.
    LoadLayer(Table("101,,2-4,a|4,2|4;x|1,0,10,0\n" + Row(201, "0") + Row(301, "2|4")));
    engine::ScopedLogCapture log;
    Frames(1);
    EXPECT_EQ(layer->record().segments.size(), 30u);
    EXPECT_EQ(log.Count("row 101"), 2 * 4);  // two draws of row 101, four bad cells each
    EXPECT_EQ(log.Count("row 201"), 0);
    EXPECT_EQ(log.Count("\"x|1\""), 2);
}

// ---- the whole course

TEST_F(BarrierLayerTest, TheCourseIsThirtySegmentsTwoRowsAHeadLoggedAsCountColonId) {
    LoadLayer(Table(Row(101, "0") + Row(102, "2|4") + Row(150, "8|1") + Row(201, "0") + Row(202, "3|5;9|2") +
                    Row(301, "6|4") + Row(399, "1|1;4|5")));
    engine::ScopedLogCapture log;
    Frames(1);
    const CourseRecord& record = layer->record();
    ASSERT_EQ(record.segments.size(), 30u);
    ASSERT_EQ(record.picks.size(), 6u);
    // The hundreds of an ID are its head: 101, 102 and 150 compete for the first ten segments, 201
    // and 202 for the next ten, 301 and 399 for the last.
    const std::set<int> heads[] = {{101, 102, 150}, {201, 202}, {301, 399}};
    for (int i = 0; i < 6; ++i) {
        const std::string& pick = record.picks[static_cast<size_t>(i)];
        SCOPED_TRACE(pick);
        const size_t colon = pick.find(':');
        ASSERT_NE(colon, std::string::npos);
        // A pick reads like "0:102" or "5:102": 0 for the first row of a head, 5 for the second,
        // once five segments are down.
        EXPECT_EQ(pick.substr(0, colon), i % 2 == 0 ? "0" : "5");
        EXPECT_TRUE(heads[i / 2].contains(std::stoi(pick.substr(colon + 1))));
        // The count before the colon differs within a head and the ID differs between heads, so
        // the six picks are distinct and each is logged once.
        EXPECT_EQ(log.Count(pick), std::count(record.picks.begin(), record.picks.end(), pick));
    }
    // Each segment starts where the one before it ended.
    float x = 6.5f;
    // Lengths are added in course order from the start at 6.5, so rounding builds up the same way
    // as in the layer.
    for (const CourseRecord::Segment& s : record.segments) {
        EXPECT_FLOAT_EQ(s.x, x);
        x += s.length;
    }
    EXPECT_FLOAT_EQ(record.finishX, x);
    EXPECT_FLOAT_EQ(layer->startPos().x, x);
}

TEST_F(BarrierLayerTest, TheFinishMarkerStandsAtTheEndOfTheCourseAtHeightZero) {
    LoadLayer(Table(Row(101, "0") + Row(201, "2|4") + Row(301, "3|1")));
    Frames(1);
    // Each head has one drawable row, laid twice for ten segments, so chance plays no part: 6.5 +
    // 30 + 32 + 15 = 83.5.
    const float expected = 6.5f + 10 * 3.0f + 10 * kCloudWidth + 10 * kBalloonWidth;
    EXPECT_NEAR(finish->transform().position().x, expected, 1e-3);
    EXPECT_EQ(finish->transform().position().y, 0);
    EXPECT_EQ(finish->transform().position().z, 0);
}

TEST_F(BarrierLayerTest, AllEmptyRowsLayNinetyUnitsAndTwentyBirdsOnDistinctCandidates) {
    LoadLayer(Table(Row(101, "0") + Row(201, "0") + Row(301, "0")));
    Frames(1);
    const CourseRecord& record = layer->record();
    EXPECT_NEAR(record.finishX, 6.5f + 90.0f, 1e-3);
    ASSERT_EQ(record.candidates.size(), 30u);
    ASSERT_EQ(record.cagedBirds.size(), 20u);
    // Each segment moves on by 3, so no two candidates share an x, and a repeated pair would mean
    // one candidate used twice.
    std::set<std::pair<float, float>> used;
    for (const CourseRecord::CagedBird& b : record.cagedBirds) {
        EXPECT_TRUE(used.insert({b.x, b.y}).second) << "two birds on " << b.x << ", " << b.y;
        EXPECT_NE(std::find(record.candidates.begin(), record.candidates.end(), engine::Vec2{b.x, b.y}),
                  record.candidates.end());
    }
    EXPECT_EQ(ChildrenTagged(Pelto::BirdTemplate::kTag), 20);
    EXPECT_EQ(layer->barrierPosList().size(), 10u);  // the birds took theirs
}

TEST_F(BarrierLayerTest, UpToNineteenCandidatesEachGetABirdInListOrderFromTwentyOnTwentyDistinctOnes) {
    // The values lie around the limit of twenty birds, plus none, one and the full thirty. No
    // frame is run, so the candidates are just those laid here.
    for (int candidates : {0, 1, 19, 20, 21, 30}) {
        SCOPED_TRACE(candidates);
        LoadLayer();
        int n = 0, num = 0;
        // `n` and `num` carry over from call to call, as they must for the limit on candidates to
        // work.
        for (int i = 0; i < candidates; ++i) layer->_MakeMarrierItem(std::string("0"), n, num);
        // Copied first, because _MakeBird takes the used candidates out of the layer's list.
        const std::vector<engine::Vec3> list = layer->barrierPosList();
        layer->_MakeBird();
        const auto& birds = layer->record().cagedBirds;
        const size_t expected = static_cast<size_t>(std::min(candidates, BarrierLayer::kMaxCagedBirds));
        ASSERT_EQ(birds.size(), expected);
        EXPECT_EQ(ChildrenTagged(Pelto::BirdTemplate::kTag), static_cast<int>(expected));
        std::vector<engine::Vec3> left = list;
        for (size_t i = 0; i < birds.size(); ++i) {
            const engine::Vec3 at{birds[i].x, birds[i].y, 0};
            // Below twenty, the order is fixed: bird i stands on candidate i. From twenty on, the
            // choice is random and just membership can be checked.
            if (candidates < BarrierLayer::kMaxCagedBirds) {
                EXPECT_EQ(at, list[i]);
            }
            // Every bird stands on a candidate of its own.
            const auto found = std::find(left.begin(), left.end(), at);
            ASSERT_NE(found, left.end());
            // Removing the match keeps a second bird from passing on the same candidate.
            left.erase(found);
        }
    }
}

TEST_F(BarrierLayerTest, ACagedBirdGetsTheCageTheMatchingBurstItsTypeAndAController) {
    LoadLayer(Table(Row(101, "0") + Row(201, "0") + Row(301, "0")));
    Frames(1);
    int seen = 0;
    std::set<const engine::AnimatorController*> used;
    for (const auto& child : layer->sceneObject().children()) {
        auto* bird = child->GetComponent<Pelto::BirdTemplate>();
        if (!bird) continue;
        ++seen;
        const std::string cage = test::SpriteName(child->Find("LockObj")->GetComponent<engine::SpriteRenderer>()->sprite());
        ASSERT_EQ(cage.rfind("cage", 0), 0u);
        // The type is read back from the sprite's name: "cage3" without its first four letters is
        // 3. The burst, the animation objects and the record are then checked against it.
        const int type = std::stoi(cage.substr(4));
        ASSERT_TRUE(bird->_brukenObj);
        EXPECT_EQ(test::SpriteName(bird->_brukenObj->sprite(0)), "burst" + std::to_string(type));
        // The numbers in the names do not follow the type: m_Anim2 is on for type 3 and m_Anim3
        // for type 1, and types 2 and 4 use neither.
        EXPECT_EQ(bird->m_Anim2->activeSelf(), type == 3);
        EXPECT_EQ(bird->m_Anim3->activeSelf(), type == 1);
        const auto* animator = child->Find("Anim")->GetComponent<engine::Animator>();
        ASSERT_TRUE(animator->controller());
        used.insert(animator->controller().get());
        EXPECT_EQ(child->transform().localPosition().z, 0);
        const auto& birds = layer->record().cagedBirds;
        EXPECT_TRUE(std::any_of(birds.begin(), birds.end(), [&](const CourseRecord::CagedBird& b) {
            return b.type == type && engine::Vec2{b.x, b.y} == child->transform().position().xy();
        }));
    }
    EXPECT_EQ(seen, 20);
    // Just more than one controller is asked for. With even odds, twenty birds would all get the
    // same one of three about once in a billion runs.
    EXPECT_GT(used.size(), 1u);
}

TEST_F(BarrierLayerTest, AHeadWithNoRowLaysFiveEmptySegmentsARowAndSaysSo) {
    // There is no row in the 200s, so the middle head has nothing to draw.
    LoadLayer(Table(Row(101, "2|4") + Row(301, "2|4")));
    engine::ScopedLogCapture log;
    Frames(1);
    EXPECT_EQ(layer->record().segments.size(), 30u);
    // The head without rows adds no pick, which leaves two for each of the other heads. Its log
    // line still comes twice, once for each missing row.
    EXPECT_EQ(layer->record().picks.size(), 4u);
    EXPECT_EQ(log.Count("five empty segments instead"), 2);
    // Segments 10 to 19 belong to the second head.
    for (int i = 10; i < 20; ++i) EXPECT_EQ(layer->record().segments[static_cast<size_t>(i)].param, "0");
}

TEST_F(BarrierLayerTest, TheFirstLiveLayerStaysTheInstance) {
    LoadLayer(Table(Row(101, "0") + Row(201, "0") + Row(301, "0")));
    EXPECT_EQ(BarrierLayer::Instance.Get(), layer);
    auto* second = engine::World::Get().CreateObject("Second")->AddComponent<BarrierLayer>();
    EXPECT_EQ(BarrierLayer::Instance.Get(), layer);
    (void)second;
    // Takes both layers down, so `layer` must not be used after this; Instance then tests as
    // empty.
    engine::World::Get().Reset();
    EXPECT_FALSE(BarrierLayer::Instance);
}

TEST_F(BarrierLayerTest, DeactivatingTheLayerHidesTheWholeCourse) {
    LoadLayer(Table(Row(101, "0") + Row(201, "2|4") + Row(301, "3|1")));
    Frames(1);
    // Without children, the loop below would pass without checking anything.
    ASSERT_GT(layer->sceneObject().childCount(), 0);
    layer->sceneObject().SetActive(false);
    for (const auto& child : layer->sceneObject().children()) EXPECT_FALSE(child->activeInHierarchy());
}

// ---- the shipped table and looks

TEST_F(BarrierLayerTest, TheShippedCourseKeepsCloudsDeadlyAndBalloonsHarmlessAtEveryLevel) {
    engine::AssetLoader::Instance().SetRoots({test::ShippedAssets::Folder()});
    for (int level : {1, 5, 20}) {
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "level " << level << " seed " << seed);
            // The order matters: the world is emptied first, then the seed and the level are set
            // before the scene loads, so that the course is built from them and each combination
            // is repeatable.
            engine::World::Get().Reset();
            engine::Physics2D::Install();
            engine::Random::Seed(seed);
            Pelto::PlayerData::Instance().curLevel = level;
            engine::World::Get().RegisterScene(0, "Level", [](engine::Scene& scene) {
                engine::SceneObject* finishObj = scene.CreateObject("PassGamePos");
                Pelto::SetupLevel(scene, *finishObj);
            });
            engine::World::Get().LoadSceneNow(0);
            // The course is laid in this frame, so the record is read after it.
            engine::World::Get().Frame(test::kFrame);
            const BarrierLayer* live = BarrierLayer::Instance.Get();
            ASSERT_TRUE(live);
            EXPECT_EQ(live->record().segments.size(), 30u);
            EXPECT_EQ(live->record().level, level);
            int obstacles = 0;
            for (const auto& child : live->sceneObject().children()) {
                if (child->CompareTag(Pelto::BirdTemplate::kTag)) continue;
                ++obstacles;
                const bool cloud = child->name().rfind("Cloud", 0) == 0;
                EXPECT_TRUE(cloud || child->name().rfind("Balloon", 0) == 0) << child->name();
                EXPECT_EQ(child->tag(), cloud ? "Enemy" : "Obstacle") << child->name();
                // Checks both directions: clouds are on the Enemy layer and balloons are not.
                EXPECT_EQ(child->layer() == engine::Layers::NameToLayer("Enemy"), cloud) << child->name();
                EXPECT_TRUE(child->GetComponent<engine::BoxCollider2D>());
            }
            // Ties the scene to the record: an obstacle spawned but not recorded, or the reverse,
            // would make the numbers differ.
            EXPECT_EQ(obstacles, live->record().obstacleCount());
            // No caged bird sits inside an obstacle of its column.
            std::vector<engine::BoxCollider2D*> touching;
            // The birds' own layer is masked out; otherwise a bird's circle could find the bird
            // itself.
            const unsigned obstaclesOnly = ~engine::Layers::Mask("Caged");
            for (const CourseRecord::CagedBird& b : live->record().cagedBirds) {
                // The message is evaluated just when the check fails, and then there is a collider
                // at the front of the list to name.
                EXPECT_EQ(engine::Physics2D::OverlapCircle({b.x, b.y}, 0.45f, obstaclesOnly, touching), 0)
                    << "a caged bird at " << b.x << ", " << b.y << " inside " << touching.front()->sceneObject().name();
            }
            for (const CourseRecord::Segment& s : live->record().segments) {
                for (const CourseRecord::Obstacle& o : s.obstacles) {
                    EXPECT_EQ(o.tag, o.type >= 4 ? "Enemy" : "Obstacle");
                }
            }
        }
    }
    // PlayerData is shared by the whole process, and the loop leaves its level at 20. Loading it
    // again keeps that value from reaching later tests.
    Pelto::PlayerData::Instance().Load();
}

}  // namespace
