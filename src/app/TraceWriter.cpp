/*
 * Writes a run's trace as one JSON object per line: a snapshot for each fixed step, with event
 * lines in between for game start and end, panels, pickups, fights, deaths and log messages.
 * Subscriptions made in the constructor last through scene reloads, while those on the leader,
 * fight manager and panel manager are renewed by Follow at the start of each step. Every line is
 * built in the one shared buffer _line: Begin clears it, Key and the Append helpers extend it, End
 * writes it out, so two lines must not be open at once. Hits noted earlier are kept by member and
 * used to name the cause when that member dies.
 */
#include "app/TraceWriter.h"

#include <cinttypes>
#include <cstring>

#include "crowd/Player.h"
#include "crowd/PlayerSubject.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "engine/render/Camera.h"
#include "fight/FightManager.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "game/RunObserver.h"
#include "ui/manager/PanelId.h"
#include "ui/manager/UI.h"

namespace throng {

namespace {
constexpr std::size_t LINE_CAPACITY = 1024;

// Looks the state up in the enum's name table; a value the table does not list gives "?", so the
// trace line still gets a string.
std::string_view StateName(State state)
{
    for (const auto& n : engine::EnumTraits<State>::Names()) {
        if (n.value == state) return n.name;
    }
    return "?";
}
}  // namespace

TraceWriter::TraceWriter(std::FILE* out) : _out(out)
{
    _line.reserve(LINE_CAPACITY);
    _hits.reserve(64);
    _pickups.reserve(16);
    // These five events differ only in the name they write, so one loop subscribes them all; start
    // and restart also reset the per-run data.
    const std::pair<engine::Event<>*, const char*> plain[] = {
        {&GameEvents::OnGameStart, "start"}, {&GameEvents::OnStopGame, "stop"},
        {&GameEvents::OnGameLose, "lose"},   {&GameEvents::OnGameWin, "win"},
        {&GameEvents::OnRestartGame, "restart"},
    };
    for (const auto& [event, name] : plain) {
        // The handler runs long after this loop has ended, so it captures copies of the name and
        // the event pointer.
        const char* n = name;
        const bool resets = event == &GameEvents::OnGameStart || event == &GameEvents::OnRestartGame;
        _subscriptions.push_back(event->Subscribe([this, event = event, n, resets] {
            // The reset comes before the line is written. Without it, deaths and unused hits of
            // the last run would carry over into the new one.
            if (resets) {
                _deaths = 0;
                _inFight = false;
                _hits.clear();
            }
            Begin(n);
            // The start says which level the run plays (1-based, as the label shows it).
            if (event == &GameEvents::OnGameStart) {
                GameManager* gm = GameManager::Instance();
                Key("level");
                AppendNumber(gm != nullptr ? gm->LevelNumber() : 0);
            }
            End();
        }));
    }
    _subscriptions.push_back(PlayerSystem::OnFight.Subscribe([this] { OnFightStart(); }));
    _subscriptions.push_back(RunObserver::OnSubjectTaken.Subscribe(
        [this](const char* kind, engine::GameObject* object, int added) { OnSubject(kind, object, added); }));
    _subscriptions.push_back(RunObserver::OnMemberHit.Subscribe([this](Player* p, engine::GameObject* g) { OnHit(p, g); }));
    _subscriptions.push_back(engine::Log::MessageLogged().Subscribe(
        [this](const std::string& text, engine::LogType type) { OnLog(text, type); }));
}

TraceWriter::~TraceWriter()
{
    // The stream is flushed but not closed here.
    if (_out != nullptr) std::fflush(_out);
}

// The leader, the fight manager and the panel manager are remade by scene loads and
// restarts; each step checks the subscriptions still point at the live ones.
void TraceWriter::Follow()
{
    GameManager* gm = GameManager::Instance();
    PlayerSystem* leader = gm != nullptr ? gm->GetPlayerSystem() : nullptr;
    if (_leader.Get() != leader) {
        // The old subscription goes before the new leader is stored, so deaths are heard from one
        // leader at a time.
        _deadSubscription.Reset();
        _leader = leader;
        // Forgets the last position, so the next step does not report the distance between two
        // different leaders as movement.
        _hasLastLeader = false;
        if (leader != nullptr) _deadSubscription = leader->OnDead.Subscribe([this](Player* p) { OnDeath(p); });
    }
    FightManager* fight = FightManager::instance.Get();
    if (_fight.Get() != fight) {
        _fightSubscription.Reset();
        _fight = fight;
        if (fight != nullptr) _fightSubscription = fight->OnFightComplete.Subscribe([this] { OnFightEnd(); });
    }
    Modules::UI::UI* ui = Modules::UI::UI::Instance();
    if (_ui.Get() != ui) {
        _panelSubscription.Reset();
        _ui = ui;
        if (ui != nullptr) {
            // A negative panel id means there is no current panel to report.
            _panelSubscription = ui->OnPanelChanged.Subscribe([this](int id) { OnPanel(id); });
            // The scene opened its first panel while it loaded, before this could listen.
            if (ui->CurrentPanelId() >= 0) OnPanel(ui->CurrentPanelId());
        }
    }
    engine::GameObject* level = gm != nullptr ? gm->Level() : nullptr;
    // The scene search runs only when the level object changes; the steps in between reuse the
    // cached list.
    if (_level.Get() != level) {
        _level = level;
        _pickups.clear();
        if (level != nullptr) {
            for (PlayerSubject* p : engine::FindObjectsOfType<PlayerSubject>()) _pickups.emplace_back(p);
        }
    }
}

// Follow and the step count come before the check for an output file, so without one events are
// still heard, numbered and passed to the console. Only the snapshot line is skipped.
void TraceWriter::OnFixedStep(float)
{
    Follow();
    ++_step;
    if (_out == nullptr) return;
    PlayerSystem* leader = _leader.Get();
    Begin(nullptr);
    if (leader != nullptr) {
        const glm::vec3 p = leader->GetTransform()->GetPosition();
        Key("leader");
        AppendVector(p);
        Key("target");
        AppendNumber(leader->TargetX());
        Key("state");
        AppendString(StateName(leader->GetState()));
        Key("forward");
        // This is the movement since the previous step, not a unit direction: from z 5.0 to z 5.25
        // it gives [0,0,0.25]. The first step with a new leader has nothing to compare with and
        // writes zeros.
        AppendVector(_hasLastLeader ? p - _lastLeader : glm::vec3(0.0f));
        _lastLeader = p;
        _hasLastLeader = true;
    }
    int live = 0;
    // Entries whose object is gone test false, so the list's size alone could be too high.
    for (const auto& ref : GameManager::PlayersGame) live += ref ? 1 : 0;
    int sleeping = 0;
    for (const auto& pickup : _pickups) {
        if (!pickup) continue;
        for (const auto& m : pickup->PlayerHandlerList()) sleeping += (m && m->GetState() == State::Sleep) ? 1 : 0;
    }
    Key("live");
    AppendNumber(live);
    Key("dead");
    AppendNumber(_deaths);
    Key("sleeping");
    AppendNumber(sleeping);
    if (engine::Camera* camera = engine::Camera::Main()) {
        Key("camera");
        AppendVector(camera->GetTransform()->GetPosition());
    }
    End();
}

// A null name marks a step snapshot, which gets no "event" field and is kept from the console by
// End.
void TraceWriter::Begin(const char* eventName)
{
    _line.clear();
    _lineEvent = eventName;
    // The first field is written by hand because Key puts a comma before each name.
    _line += "{\"step\":";
    AppendNumber(static_cast<double>(_step));
    Key("t");
    AppendNumber(engine::Time::GetTime());
    if (eventName != nullptr) {
        Key("event");
        AppendString(eventName);
        // Only the flag is set here; the line of the stop event is still completed and written.
        if (!_stopAt.empty() && _stopAt == eventName) _stopReached = true;
    }
}

void TraceWriter::End()
{
    _line += '}';
    // The console gets named events without the newline. Log lines are left out, as are step
    // snapshots, which have no name.
    if (_console != nullptr && _lineEvent != nullptr && std::strcmp(_lineEvent, "log") != 0) {
        _console->AddGameEvent(_lineEvent, _line);
    }
    _line += '\n';
    if (_out != nullptr) std::fwrite(_line.data(), 1, _line.size(), _out);
}

void TraceWriter::Event(const char* eventName)
{
    Begin(eventName);
    End();
}

void TraceWriter::OnPanel(int id)
{
    Begin("panel");
    Key("id");
    AppendNumber(id);
    for (const auto& n : engine::EnumTraits<Modules::UI::PanelId>::Names()) {
        if (static_cast<int>(n.value) == id) {
            Key("name");
            AppendString(n.name);
        }
    }
    End();
}

void TraceWriter::OnSubject(const char* kind, engine::GameObject* object, int added)
{
    Begin(kind);
    Key("name");
    AppendString(object != nullptr ? object->GetName() : std::string_view());
    Key("added");
    AppendNumber(added);
    End();
}

// Returns the name of the touched object's ancestor that sits directly under the level root. With
// Level/Saw/Blade, touching Blade gives "Saw".
const char* TraceWriter::HazardName(engine::GameObject* object) const
{
    // The hazard is the object placed in the level: climb from the part that was touched.
    engine::Transform* t = object->GetTransform();
    engine::Transform* levelRoot = _level ? _level->GetTransform() : nullptr;
    while (t->GetParent() != nullptr && t->GetParent() != levelRoot) t = t->GetParent();
    // The climb ended outside the level, or there is no level, so the name of the touched object
    // itself is used.
    if (levelRoot == nullptr || t->GetParent() != levelRoot) t = object->GetTransform();
    return t->GetGameObject()->GetName().c_str();
}

void TraceWriter::OnHit(Player* member, engine::GameObject* hazard)
{
    if (member == nullptr || hazard == nullptr) return;
    const char* name = HazardName(hazard);
    // Each member keeps one entry, and a later hit replaces the hazard's name. The entry stays
    // until the member dies or a start or restart clears the list.
    for (auto& [p, kind] : _hits) {
        if (p == member) {
            kind = name;
            return;
        }
    }
    _hits.emplace_back(member, name);
}

void TraceWriter::OnDeath(Player* member)
{
    ++_deaths;
    const char* cause = "other";
    const char* hazard = nullptr;
    // An index equal to the list's size means no hit was found for this member.
    std::size_t hitIndex = _hits.size();
    for (std::size_t i = 0; i < _hits.size(); ++i) {
        if (_hits[i].first == member) hitIndex = i;
    }
    // A fall that ends on a hazard counts for the hazard: it is what finished the member.
    if (hitIndex < _hits.size()) {
        cause = "hazard";
        hazard = _hits[hitIndex].second.c_str();
    } else if (member->GetState() == State::Fall) {
        cause = "fall";
    } else if (member->IsFight() || _inFight || _step == _fightEndStep || (_fight && _fight->IsFight())) {
        // The step comparison covers deaths reported after OnFightEnd has cleared _inFight but
        // within the same step.
        cause = "fight";
    }
    Begin("death");
    Key("cause");
    AppendString(cause);
    if (hazard != nullptr) {
        Key("hazard");
        AppendString(hazard);
    }
    End();
    // The entry is erased only after the line is written, since hazard points into its text.
    if (hitIndex < _hits.size()) _hits.erase(_hits.begin() + static_cast<std::ptrdiff_t>(hitIndex));
}

void TraceWriter::OnFightStart()
{
    _inFight = true;
    Begin("fight-start");
    Key("crowd");
    // This is the number of entries in the list, while OnFightEnd counts only those whose
    // reference still holds.
    AppendNumber(_fight ? static_cast<double>(_fight->playerFight.size()) : 0.0);
    Key("enemies");
    AppendNumber(_fight ? static_cast<double>(_fight->enemyFight.size()) : 0.0);
    End();
}

void TraceWriter::OnFightEnd()
{
    int crowd = 0;
    int enemies = 0;
    if (_fight) {
        for (const auto& f : _fight->playerFight) crowd += f ? 1 : 0;
        for (const auto& f : _fight->enemyFight) enemies += f ? 1 : 0;
    }
    // A bout's last fighters go down in the step the fight ends in.
    _inFight = false;
    _fightEndStep = _step;
    Begin("fight-end");
    Key("crowd");
    AppendNumber(crowd);
    Key("enemies");
    AppendNumber(enemies);
    End();
}

void TraceWriter::OnLog(const std::string& text, engine::LogType type)
{
    // A message logged while a log line is being written is dropped; handling it would clear the
    // shared buffer halfway and could recurse without end.
    if (_inLog) return;
    _inLog = true;
    Begin("log");
    Key("type");
    AppendString(engine::LogTypeName(type));
    Key("text");
    AppendString(text);
    End();
    _inLog = false;
}

void TraceWriter::Key(const char* key)
{
    _line += ",\"";
    _line += key;
    _line += "\":";
}

void TraceWriter::AppendNumber(double value)
{
    char buffer[32];
    // Nine significant digits read back as the same float, so traces compare exactly.
    const int n = std::snprintf(buffer, sizeof buffer, "%.9g", value);
    // snprintf returns a negative number on failure, in which case nothing is appended.
    _line.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

void TraceWriter::AppendVector(const glm::vec3& v)
{
    _line += '[';
    AppendNumber(v.x);
    _line += ',';
    AppendNumber(v.y);
    _line += ',';
    AppendNumber(v.z);
    _line += ']';
}

void TraceWriter::AppendString(std::string_view text)
{
    _line += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            _line += '\\';
            _line += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // An escape is six characters and the terminator, so it fits in eight.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
            _line += buffer;
        } else {
            _line += c;
        }
    }
    _line += '"';
}

}  // namespace throng
