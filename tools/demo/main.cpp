// vantir-demo: draws the kiosk's demo catalogue content and its stock pictures.
//
//   vantir-demo [--large | --size large|x4] [--stock DIR] OUT
//
// OUT receives db/ (the nine tables), picturies/, rolics/, descript/ and help/; the stock
// pictures and stock.qrc go to DIR, by default OUT/stock. --large (or --size large) writes the
// benchmark catalogue, whose games beyond the demo ones have no content files; --size x4 writes
// one four times larger.
#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/demo/DemoContent.h"
#include "tools/demo/DemoTables.h"
#include "tools/demo/DemoWriter.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: vantir-demo [--large | --size large|x4] [--stock DIR] OUT\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int scale = 0;  // 0: the shipped catalogue; else LargeCatalogue's scale
  std::filesystem::path out, stock;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--large")
      scale = 1;
    else if (arg == "--size" && i + 1 < argc && (argv[i + 1] == std::string("large") ||
                                                 argv[i + 1] == std::string("x4")))
      scale = argv[++i] == std::string("x4") ? 4 : 1;
    else if (arg == "--stock" && i + 1 < argc)
      stock = argv[++i];
    else if (!arg.starts_with("-") && out.empty())
      out = arg;
    else
      return Usage();
  }
  if (out.empty()) return Usage();
  if (stock.empty()) stock = out / "stock";

  // Fonts need a GUI application; the generator never shows a window.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);

  std::string error;
  const TDemoCatalogue cat = scale > 0 ? LargeCatalogue(scale) : DemoCatalogue();
  if (!WriteTables(cat, out / "db", error) || !WriteContent(cat, out, error) ||
      !WriteStock(stock, error)) {
    std::fprintf(stderr, "vantir-demo: %s\n", error.c_str());
    return 2;
  }
  return 0;
}
