#include "ui/screens/LevelProgress.h"

#include <algorithm>

#include "crowd/PlayerSystem.h"
#include "engine/assets/FieldList.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/FinishLineLogic.h"
#include "game/GameManager.h"

void LevelProgress::Reflect(engine::FieldList<LevelProgress>& f) { f.Field("_fill", &LevelProgress::_fill); }

float LevelProgress::Fraction(const glm::vec3& start, const glm::vec3& at, const glm::vec3& finish)
{
    const float whole = glm::distance(start, finish);
    if (whole <= 0.0f) return 0.0f;
    return std::clamp(1.0f - glm::distance(at, finish) / whole, 0.0f, 1.0f);
}

void LevelProgress::OnEnable()
{
    // A new run may have a new level: look for its finish again.
    _finish = nullptr;
    _best = 0.0f;
    if (_fill) _fill->SetFillAmount(0.0f);
}

void LevelProgress::Update()
{
    if (!_fill) return;
    if (!_finish) _finish = engine::FindObjectOfType<FinishLineLogic>();
    const GameManager* gm = GameManager::Instance();
    const PlayerSystem* leader = gm != nullptr ? gm->GetPlayerSystem() : nullptr;
    if (!_finish || leader == nullptr) return;
    // The bar never runs back: the crowd stops a little past the line, and side steps of the
    // leader near the start would otherwise make it flicker.
    _best = std::max(_best, Fraction(glm::vec3(0.0f), leader->GetTransform()->GetPosition(),
                                     _finish->GetTransform()->GetPosition()));
    _fill->SetFillAmount(_best);
}

THRONG_REGISTER_COMPONENT(LevelProgress, "LevelProgress")
