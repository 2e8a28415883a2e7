// The kiosk's visitor actions on the large demo catalogue and on one four times larger, under
// Qt's offscreen platform: start-up to the first shown window with its cards, and each click
// through the handler it runs, with the events it posts handled. Only the click is timed; what
// brings the kiosk to the screen the click starts from is not.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <string>

#include "app/KioskApplication.h"
#include "app/StartUp.h"
#include "app/mainUnit.h"
#include "bench/BenchSupport.h"
#include "catalogue/AppFiles.h"

namespace {

// The catalogue written by the demo generator with `--size size`, made once; its folder.
std::string Catalogue(const std::string& size) {
  const std::string dir = bench::DataDir() + "/kiosk-" + size;
  if (!std::filesystem::exists(dir + ".done")) {
    if (bench::Run({VANTIR_DEMO_PATH, "--size", size, dir}).Status != 0)
      throw std::runtime_error("vantir-demo failed for " + size);
    bench::Run({"/usr/bin/touch", dir + ".done"});
  }
  return dir + "/";
}

void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Start(const std::string& folder) {
  SetAppExeName(folder + "vantir");
  CreateKioskForms();
  frmMain->show();
  Settle();
}

void Stop() {
  DestroyKioskForms();
  Settle();
}

int IndexOfId(const std::vector<std::string>& ids, int id) {
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == std::to_string(id)) return static_cast<int>(i);
  return -1;
}

void GenresMenu() {
  frmMain->shGanreMouseDown(nullptr);
}

void ClickGenre(int id) {
  frmMain->GenreMouseDown(frmMain->MenuShapes.at(IndexOfId(frmMain->GenreIds, id)));
}

// The phones tab with maker `firm`'s models.
void ModelsOf(int firm) {
  if (frmMain->SelTelId != -1) frmMain->lbTelChooseClick(frmMain->lbTelChoose);
  frmMain->shTelMouseDown(frmMain->shTel);
  frmMain->FirmMouseDown(frmMain->MenuShapes.at(IndexOfId(frmMain->FirmIds, firm)));
}

void ChoosePhone(int firm, int model) {
  ModelsOf(firm);
  frmMain->ModelClick(frmMain->TelLabels.at(model));
}

constexpr int kFirm = 1;

// The demo generator links model t to games only in the genres g with (g - 1) % 10 equal to
// (t - 1) % 10: genre n (0 or 1) of those, or of the others.
int GenreWithGames(int n) {
  return (frmMain->SelTelId - 1) % 10 + 1 + 10 * n;
}
int GenreWithoutGames(int n) {
  return ((frmMain->SelTelId - 1) % 10 + 1 + n) % 10 + 1;
}

using TAction = std::function<void(int iteration)>;

// Times `click` after `prepare`, both given the iteration's number, on a kiosk started once.
void Clicks(benchmark::State& state, const std::string& size, const std::function<void()>& setUp,
            const TAction& prepare, const TAction& click) {
  Start(Catalogue(size));
  setUp();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(i);
    Settle();
    state.ResumeTiming();
    click(i);
    Settle();
    ++i;
  }
  state.counters["cards"] = static_cast<double>(frmMain->GameIds.size());
  Stop();
}

void Nothing(int) {}

void BM_StartUp(benchmark::State& state, std::string size) {
  const std::string folder = Catalogue(size);
  for (auto _ : state) {
    Start(folder);
    state.PauseTiming();
    Stop();
    state.ResumeTiming();
  }
}

void BM_GenreClick(benchmark::State& state, std::string size) {
  Clicks(state, size, GenresMenu, Nothing, [](int i) { ClickGenre(i % 2 == 0 ? 1 : 2); });
}

void BM_GenreClickWithPhone(benchmark::State& state, std::string size) {
  Clicks(
      state, size, [] { ChoosePhone(kFirm, 0); GenresMenu(); }, Nothing,
      [](int i) { ClickGenre(GenreWithGames(i % 2)); });
}

void BM_GenreClickWithPhoneNoGames(benchmark::State& state, std::string size) {
  Clicks(
      state, size, [] { ChoosePhone(kFirm, 0); GenresMenu(); }, Nothing,
      [](int i) { ClickGenre(GenreWithoutGames(i % 2)); });
}

void BM_ModelClick(benchmark::State& state, std::string size) {
  Clicks(state, size, [] {}, [](int) { ModelsOf(kFirm); },
         [](int i) { frmMain->ModelClick(frmMain->TelLabels.at(i % 2)); });
}

void BM_MakerClick(benchmark::State& state, std::string size) {
  Clicks(state, size, [] { frmMain->shTelMouseDown(frmMain->shTel); }, Nothing, [](int i) {
    frmMain->FirmMouseDown(
        frmMain->MenuShapes.at(IndexOfId(frmMain->FirmIds, i % 2 == 0 ? 1 : 2)));
  });
}

// "Изменить телефон": back to the makers, the game list without the phone.
void BM_ChangePhone(benchmark::State& state, std::string size) {
  Clicks(state, size, [] {}, [](int i) { ChoosePhone(kFirm, i % 2); },
         [](int) { frmMain->lbTelChooseClick(frmMain->lbTelChoose); });
}

void BM_GamesTab(benchmark::State& state, std::string size) {
  Clicks(
      state, size,
      [] {
        ChoosePhone(kFirm, 0);
        GenresMenu();
        ClickGenre(GenreWithGames(0));
      },
      Nothing, [](int) { frmMain->shGamesMouseDown(nullptr); });
}

void BM_DetailClick(benchmark::State& state, std::string size) {
  Clicks(state, size, GenresMenu, [](int) { ClickGenre(1); },
         [](int i) { frmMain->DetailClick(frmMain->GameDetailButtons.at(i % 2)); });
}

void BM_BuyClick(benchmark::State& state, std::string size) {
  Clicks(
      state, size, [] { ChoosePhone(kFirm, 0); GenresMenu(); },
      [](int) { ClickGenre(GenreWithGames(0)); },
      [](int i) { frmMain->BuyClick(frmMain->GameBuyButtons.at(i % 2)); });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  TKioskApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  using TBench = void (*)(benchmark::State&, std::string);
  const std::pair<const char*, TBench> benches[] = {
      {"BM_StartUp", BM_StartUp},
      {"BM_GenreClick", BM_GenreClick},
      {"BM_GenreClickWithPhone", BM_GenreClickWithPhone},
      {"BM_GenreClickWithPhoneNoGames", BM_GenreClickWithPhoneNoGames},
      {"BM_ModelClick", BM_ModelClick},
      {"BM_MakerClick", BM_MakerClick},
      {"BM_ChangePhone", BM_ChangePhone},
      {"BM_GamesTab", BM_GamesTab},
      {"BM_DetailClick", BM_DetailClick},
      {"BM_BuyClick", BM_BuyClick},
  };
  for (const char* size : {"large", "x4"})
    for (const auto& [name, bench] : benches)
      benchmark::RegisterBenchmark((std::string(name) + "/" + size).c_str(), bench, size)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
