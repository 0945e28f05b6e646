#include "app/RunReport.h"

#include "crowd/PlayerSystem.h"
#include "engine/core/Time.h"
#include "game/GameManager.h"
#include "saves/Saves.h"

namespace throng {

using Modules::Saves::Saves;

namespace {
int LiveCrowd() { return static_cast<int>(GameManager::PlayersGame.size()); }
}  // namespace

RunReport::RunReport()
{
    // A fight is the bouts from the first one until the crowd runs on (or is gone).
    _fight = PlayerSystem::OnFight.Subscribe([this] { OnFight(); });
    _move = PlayerSystem::OnMove.Subscribe([this] { OnMove(); });
}

void RunReport::Begin()
{
    _level = GameManager::LevelPlayed();
    _coinsBefore = Saves::SoftCurrency().Value();
    _startTime = engine::Time::GetTime();
    _result.clear();
    _members = 0;
    _inFight = false;
    _fights.clear();
}

void RunReport::End(const char* result, int members)
{
    _result = result;
    _members = members;
    _endTime = engine::Time::GetTime();
    if (_inFight) {
        _fights.back().second = members;
        _inFight = false;
    }
}

void RunReport::OnFight()
{
    if (_inFight) return;
    _inFight = true;
    _fights.emplace_back(LiveCrowd(), 0);
}

void RunReport::OnMove()
{
    if (!_inFight) return;
    _inFight = false;
    _fights.back().second = LiveCrowd();
}

std::string RunReport::Line(int run) const
{
    std::string fights;
    for (const auto& [before, after] : _fights) {
        if (!fights.empty()) fights += ',';
        fights += std::to_string(before) + '>' + std::to_string(after);
    }
    if (fights.empty()) fights += '-';  // appended: GCC 12 warns falsely (-Wrestrict) about = "-"
    // Coins are read when the line is made: the win panel credits them after the result.
    const int coins = Saves::SoftCurrency().Value() - _coinsBefore;
    char head[160];
    std::snprintf(head, sizeof head, "run=%d level=%d result=%s members=%d seconds=%.1f coins=%d balance=%d fights=",
                  run, _level, _result.c_str(), _members, _endTime - _startTime, coins, Saves::SoftCurrency().Value());
    return head + fights;
}

void RunReport::Print(std::FILE* out, int run) const
{
    std::fprintf(out, "%s\n", Line(run).c_str());
    std::fflush(out);
}

}  // namespace throng
