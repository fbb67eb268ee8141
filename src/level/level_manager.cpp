/*
 * Runs a level from its countdown to its result panel. Start begins a tick of one second; each
 * tick lowers the remaining time, and reaching zero leads to GameOver, while Win and GameOver can
 * also be called from outside. Both endings stop the clock, swap the driving controls for the
 * results and set the shared gameEnded flag. Win also stores the stars and unlocks the next level,
 * then Update keeps the unsaved notice current until the store has those keys. Texts come from one
 * table, indexed by language and by Text.
 */
#include "level/level_manager.h"

#include <array>
#include <charconv>
#include <string_view>

#include "level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"

namespace level {

using namespace platform;

// These statics outlive a scene's component, so Start sets the first two again for each level.
// nextLevel changes only in Win and keeps its value after a loss.
bool LevelManager::requireTrailerToWin = false;
bool LevelManager::gameEnded = false;
std::int32_t LevelManager::nextLevel = 0;

namespace {

// The values are indices into each language's texts, so a new entry needs a text at the same
// position in every language. TimeUp to CargoDown must also stay together and in the order of
// Loss, because LossText adds the loss to TimeUp. Count has to stay last, as it sizes the arrays.
enum class Text {
    ParkTask,
    TrailerTask,
    ThreeStars,
    TwoStars,
    OneStar,
    LastLevel,
    TrailerAttached,
    TrailerFirst,
    TimeUp,
    Hump,
    Turn,
    Braking,
    HitWall,
    HitBarrier,
    HitObstacle,
    CargoDown,
    Throttle,
    Steer,
    Brake,
    Stand,
    Reverse,
    KingPin,
    StarsNotSaved,
    Count
};

struct Language {
    std::string_view code;
    std::array<std::string_view, static_cast<int>(Text::Count)> texts;
};

// Texts are matched to Text by position alone. A row that is one text short still compiles and
// leaves its last entry empty, with every text after the gap shifted by one. LossText replaces
// "{}" with the speed.
constexpr std::array<Language, 4> kTexts{{
    {"eng",
     {"Task: Park in the parking zone",
      "Task: Attach the trailer",
      "Excellent!",
      "Good job!",
      "Could be better..",
      "Congratulations! You've unlocked all levels",
      "Trailer attached",
      "Attach the trailer first!",
      "Time is up",
      "The hump was taken too fast",
      "The turn was too sharp",
      "You braked too hard",
      "You hit the wall at {} km/h",
      "You hit the barrier at {} km/h",
      "You hit an obstacle at {} km/h",
      "The cargo fell off",
      "Hold the right pedal to drive",
      "Turn the wheel with your finger to steer",
      "Brake with the left pedal",
      "Stand inside the lines until the bar fills",
      "Tap the down arrow twice for reverse",
      "Back under the orange king pin along the blue marks",
      "Stars\nnot saved"}},
    {"tr",
     {"Görev: Park alanına park etmek",
      "Görev: Römork'u bağlamak",
      "Mükemmel!",
      "Güzel! Fena değil",
      "Daha iyisini yapabilirsiniz...",
      "Tebrikler! Tüm leveleri bitirdiniz.",
      "Römork bağlandı",
      "Önce römorku bağlayın!",
      "Süre doldu",
      "Tümsekten çok hızlı geçildi",
      "Dönüş çok sertti",
      "Çok sert fren yaptınız",
      "Duvara {} km/sa hızla çarptınız",
      "Bariyere {} km/sa hızla çarptınız",
      "Bir engele {} km/sa hızla çarptınız",
      "Yük düştü",
      "Sürmek için sağ pedala basılı tutun",
      "Direksiyonu parmağınızla çevirin",
      "Sol pedalla fren yapın",
      "Çubuk dolana kadar çizgilerin içinde durun",
      "Geri vites için aşağı oka iki kez dokunun",
      "Mavi işaretleri izleyerek turuncu pimin altına geri gelin",
      "Yıldızlar\nkaydedilmedi"}},
    {"ru",
     {"Задача: Парк в зоне парковки",
      "Задача: Прикрепите трейлер",
      "отлично!",
      "Хорошая работа!",
      "Могло быть лучше ..",
      "Поздравляем! Вы открыли все уровни",
      "Трейлер прикреплен",
      "Сначала прикрепите трейлер!",
      "Время вышло",
      "Лежачий полицейский пройден слишком быстро",
      "Поворот был слишком резким",
      "Вы слишком резко затормозили",
      "Вы врезались в стену на скорости {} км/ч",
      "Вы врезались в шлагбаум на скорости {} км/ч",
      "Вы врезались в препятствие на скорости {} км/ч",
      "Груз упал",
      "Удерживайте правую педаль, чтобы ехать",
      "Поворачивайте руль пальцем",
      "Тормозите левой педалью",
      "Стойте внутри линий, пока полоса не заполнится",
      "Дважды нажмите стрелку вниз для заднего хода",
      "Сдавайте назад под оранжевый шкворень по синим меткам",
      "Звёзды\nне сохранены"}},
    {"alman",
     {"Aufgabe: Park in der Parkzone",
      "Aufgabe: Bringen Sie den Trailer",
      "ausgezeichnet!",
      "Good job!",
      "Konnte besser sein ...",
      "Gratulation!Sie haben alle Ebenen freigeschaltet",
      "Trailer angehängt",
      "Bringen Sie zuerst den Trailer an!",
      "Die Zeit ist um",
      "Die Bodenwelle wurde zu schnell genommen",
      "Die Kurve war zu scharf",
      "Sie haben zu stark gebremst",
      "Sie sind mit {} km/h gegen die Wand gefahren",
      "Sie sind mit {} km/h gegen die Schranke gefahren",
      "Sie sind mit {} km/h gegen ein Hindernis gefahren",
      "Die Ladung ist heruntergefallen",
      "Halten Sie das rechte Pedal gedrückt, um zu fahren",
      "Drehen Sie das Lenkrad mit dem Finger",
      "Bremsen Sie mit dem linken Pedal",
      "Bleiben Sie zwischen den Linien stehen, bis der Balken voll ist",
      "Tippen Sie zweimal auf den Pfeil nach unten für den Rückwärtsgang",
      "Fahren Sie entlang der blauen Markierungen rückwärts unter den orangen Königszapfen",
      "Sterne nicht\ngespeichert"}},
}};

// Codes must match exactly. The result is null for an unknown code, which the callers turn into an
// unchanged label or an empty string.
const Language* Find(std::string_view code) {
    for (const Language& language : kTexts)
        if (language.code == code) return &language;
    return nullptr;
}

const Language* Spoken() {
    return Find(LevelManager::kLanguage);
}

// Sets `label` to the text in the controller's language; a language outside the table leaves
// the label as it is.
void SetText(const Ref<ScreenText>& label, Text which) {
    if (label && Spoken()) label->text = std::string(Spoken()->texts[static_cast<int>(which)]);
}

// An unset reference is skipped, so callers need no check for objects that a scene does not have.
void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void LevelManager::Start() {
    // A pause touched as the last level ended leaves no menu to resume it by.
    Time::SetTimeScale(1);
    Time::SetTargetFrameRate(60);
    // The first tick comes after one second, then one each second. The string is the name under
    // which Describe registers the method.
    InvokeRepeating("Clock", 1, 1);
    gameEnded = false;
    // Publishes this scene's own setting through the static, which can be read without a reference
    // to the component.
    requireTrailerToWin = romorkgereklimi;
    SetText(GUITask, requireTrailerToWin ? Text::TrailerTask : Text::ParkTask);
}

// Only the task label changes here; requireTrailerToWin keeps its value for the rest of the level.
void LevelManager::TrailerCoupled() {
    SetText(GUITask, Text::ParkTask);
}

// The hint's value picks an entry of kHints, which must therefore follow the order of Hint. The
// detour is needed because the hint texts are not contiguous in Text: the loss texts lie between
// TrailerFirst and Throttle. An unknown language gives an empty string.
std::string LevelManager::HintText(Hint hint, std::string_view language) {
    constexpr Text kHints[] = {Text::TrailerAttached, Text::TrailerFirst, Text::Throttle,
                               Text::Steer,           Text::Brake,        Text::Stand,
                               Text::Reverse,         Text::KingPin};
    const Language* spoken = Find(language);
    return spoken ? std::string(spoken->texts[static_cast<int>(kHints[static_cast<int>(hint)])])
                  : std::string();
}

// The clock stops first, so that no later tick can bring the controls back or turn the win into a
// loss. In "level_7" the number is 7: the stars go to "level7star", nextLevel becomes 8 and
// "level8" is set to "unlocked".
void LevelManager::Win() {
    StopClock();
    ShowResults();

    std::string id = LevelId(SceneManager::activeSceneName());
    int n = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
    // The whole id must be a number: "7b" parses as 7 but stops before the end, so it is rejected
    // as well.
    if (ec != std::errc() || end != id.data() + id.size() || id.empty()) {
        // Level scenes are named "level_" and their number; anything else stores nothing.
        Debug::LogError("Scene '" + SceneManager::activeSceneName() + "' has no level number");
        // With -1, nextLevel becomes 0 and neither progress key is written. Leaving 0 here would
        // make nextLevel 1 and could match a totalLevels that is still 0.
        n = -1;
    }
    // A scene number can be as large as an int holds, where a plain + 1 would be undefined
    // overflow.
    nextLevel = Mathf::WrappingAdd(n, 1);
    gameEnded = true;
    Sound::Play("win", 1, 1, SoundGroup::Interface);

    // time is what remains on the clock, so more is better. With limits of 60 and 30, finishing
    // with 45 seconds left gives two stars. There is always at least one.
    int stars = time >= timeFor3Stars ? 3 : time >= timeFor2Stars ? 2 : 1;
    if (n >= 1 && n <= GameManager::kLevels) {
        // The key is remembered so that TellIfUnsaved can ask the store about it later.
        written_.push_back("level" + std::to_string(n) + "star");
        PlayerPrefs::SetString(written_.back(), std::to_string(stars));
    }
    if (starsResult) starsResult->texture = Images::Load("Stars_" + std::to_string(stars));
    SetText(resultLabel, stars == 3   ? Text::ThreeStars
                         : stars == 2 ? Text::TwoStars
                                      : Text::OneStar);

    // Finishing the last level replaces the star text set just above and hides the next-level
    // button, as there is no further level to unlock.
    if (n == GameManager::totalLevels) {
        SetText(resultLabel, Text::LastLevel);
        SetActive(GUIButtonNextLevel, false);
    } else if (nextLevel >= 1 && nextLevel <= GameManager::kLevels) {
        written_.push_back("level" + std::to_string(nextLevel));
        PlayerPrefs::SetString(written_.back(), "unlocked");
    }
    TellIfUnsaved();
}

void LevelManager::Update() {
    // The store tries again once a second; the panel follows it.
    if (!written_.empty()) TellIfUnsaved();
}

// Drops the keys that the store reports as saved and shows the notice while any remain. Once the
// list is empty the label is cleared, and Update stops calling this.
void LevelManager::TellIfUnsaved() {
    std::erase_if(written_, [](const std::string& key) { return PlayerPrefs::IsSaved(key); });
    if (unsavedLabel) unsavedLabel->text = written_.empty() ? std::string() : StarsNotSavedText();
}

std::string LevelManager::StarsNotSavedText(std::string_view language) {
    const Language* spoken = Find(language);
    return spoken ? std::string(spoken->texts[static_cast<int>(Text::StarsNotSaved)])
                  : std::string();
}

// The common end of every loss; it stores no progress. The next-level button is hidden after
// ShowResults has turned the panel on.
void LevelManager::GameOver(std::string reason) {
    StopClock();
    if (resultLabel) resultLabel->text = std::move(reason);
    ShowResults();
    SetActive(GUIButtonNextLevel, false);
    gameEnded = true;
    Sound::Play("lose", 1, 1, SoundGroup::Interface);
}

// Fills in the detailed cause before the other overload shows the panel, then passes the short
// reason on to it.
void LevelManager::GameOver(std::string reason, Loss loss, std::int32_t kmh) {
    cause = LossText(loss, kmh);
    if (causeLabel) causeLabel->text = cause;
    GameOver(std::move(reason));
}

std::string LevelManager::LossText(Loss loss, std::int32_t kmh, std::string_view language) {
    const Language* spoken = Find(language);
    if (!spoken) return {};
    // The loss counts from TimeUp: a value of 4 lands on HitWall, and with kmh 12 the English text
    // reads "You hit the wall at 12 km/h". Texts without "{}" ignore the speed.
    const int which = static_cast<int>(Text::TimeUp) + static_cast<int>(loss);
    std::string text(spoken->texts[which]);
    if (auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, std::to_string(kmh));
    return text;
}

// Clock turns GUIGameControls on again at every tick, so the clock must be stopped before this is
// called, or the controls would return over the results.
void LevelManager::ShowResults() {
    SetActive(GUIGameControls, false);
    SetActive(dashboard, false);
    SetActive(GUIResults, true);
    SetActive(tpause, false);
    SetActive(tcamera, false);
}

// The controls are switched on before the check for zero, so that on the last tick GameOver has
// the final word and hides them. Testing for zero or less also ends a level whose time started at
// 0, since its first tick gives -1.
void LevelManager::Clock() {
    time -= 1;
    SetActive(GUIGameControls, true);
    if (TimerLabel) TimerLabel->text = std::to_string(time);
    if (time <= 0) {
        StopClock();
        GameOver("Time Out!", Loss::TimeUp);
    }
}

// Resumes from the remaining time, which is not reset; the next tick comes a full second after the
// call.
void LevelManager::StartClock() {
    InvokeRepeating("Clock", 1, 1);
}

void LevelManager::StopClock() {
    CancelInvoke("Clock");
}

// Returns what stands between the first underscore and the second, or the end of the name:
// "level_12" gives "12" and "level_3_b" gives "3". Without an underscore, or with nothing after
// it, the result is empty, which Win treats as no level number.
std::string LevelManager::LevelId(const std::string& name) {
    auto first = name.find('_');
    if (first == std::string::npos) return {};
    auto second = name.find('_', first + 1);
    return name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

void LevelManager::Describe(platform::ClassBuilder<LevelManager>& c) {
    // Seconds on the clock: a day at most, never below nothing.
    constexpr FieldRange kClockRange{0, 86400};
    // Entries added with shared are the statics, one value for all instances. GameOver is
    // overloaded, so the cast below selects the version that takes only a reason; the one with a
    // Loss is not registered.
    c.field("time", &LevelManager::time, kClockRange)
        .field("timeFor3Stars", &LevelManager::timeFor3Stars, kClockRange)
        .field("timeFor2Stars", &LevelManager::timeFor2Stars, kClockRange)
        .field("romorkgereklimi", &LevelManager::romorkgereklimi)
        .field("GUIGameControls", &LevelManager::GUIGameControls)
        .field("dashboard", &LevelManager::dashboard)
        .field("GUIResults", &LevelManager::GUIResults)
        .field("tcamera", &LevelManager::tcamera)
        .field("tpause", &LevelManager::tpause)
        .field("GUIButtonNextLevel", &LevelManager::GUIButtonNextLevel)
        .field("TimerLabel", &LevelManager::TimerLabel)
        .field("GUITask", &LevelManager::GUITask)
        .field("starsResult", &LevelManager::starsResult)
        .field("resultLabel", &LevelManager::resultLabel)
        .field("causeLabel", &LevelManager::causeLabel)
        .field("unsavedLabel", &LevelManager::unsavedLabel)
        .field("karar", &LevelManager::karar)
        .field("cause", &LevelManager::cause)
        .shared("requireTrailerToWin", &LevelManager::requireTrailerToWin)
        .shared("gameEnded", &LevelManager::gameEnded)
        .shared("nextLevel", &LevelManager::nextLevel)
        .method("Win", &LevelManager::Win)
        .method("GameOver",
                static_cast<void (LevelManager::*)(std::string)>(&LevelManager::GameOver))
        .method("Clock", &LevelManager::Clock)
        .method("StartClock", &LevelManager::StartClock)
        .method("StopClock", &LevelManager::StopClock)
        .method("TrailerCoupled", &LevelManager::TrailerCoupled);
}

}  // namespace level
