#include "shell/qt/system_info_qt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QSysInfo>
#include <QVBoxLayout>

#include "foundation/codepage.h"
#include "foundation/program_state.h"
#include "foundation/qt/center_dialog.h"
#include "graphics/screen_draw.h"

namespace qir8::shell::qt {

using foundation::ProgramState;
using foundation::CurrentCalc;

SystemFacts GatherSystemFacts() {
  SystemFacts f = MeasureSystemFacts();
  f.ComputerName = QSysInfo::machineHostName().toStdString();
  if (QCoreApplication::instance() != nullptr) {
    const QString file = QCoreApplication::applicationFilePath();
    if (!file.isEmpty()) f.ProgramFile = file.toStdString();
  }
  QStorageInfo volume(QFileInfo(QString::fromStdString(f.ProgramFile)).absolutePath());
  f.VolumeKnown = volume.isValid() && volume.isReady();
  if (f.VolumeKnown) {
    f.FileSystem = QString::fromUtf8(volume.fileSystemType()).toStdString();
    f.TotalBytes = static_cast<double>(volume.bytesTotal());
    f.FreeBytes = static_cast<double>(volume.bytesAvailable());
    f.Drive = volume.rootPath().toStdString();
  }
  f.GroupSeparator = QLocale().groupSeparator().toStdString();
  return f;
}

namespace {

QPushButton* OkButton(QDialog* d) {
  auto* ok = new QPushButton("OK", d);
  ok->setObjectName("OKButton");
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
  return ok;
}

// Both boxes open over a fresh screen drawing of the logo.
void DrawLogo() {
  graphics::ScreenDraw.Clear();
  graphics::ScreenDraw.Logo();
}

}  // namespace

void ShowSystemInfo(QWidget* parent) { ShowSystemInfo(GatherSystemFacts(), parent); }

void ShowSystemInfo(const SystemFacts& facts, QWidget* parent) {
  QDialog d(parent);
  d.setObjectName("TSysinfo");
  DrawLogo();
  d.setWindowTitle(QString::fromStdString(foundation::ToScreenText(ProgramState.ProductName)) +
                   " System Info");
  auto* memo = new QPlainTextEdit(&d);
  memo->setObjectName("Memo1");
  memo->setReadOnly(true);
  QFont courier("Courier New");
  courier.setStyleHint(QFont::Monospace);
  memo->setFont(courier);
  for (const std::string& line : SystemInfoLines(facts))
    memo->appendPlainText(QString::fromStdString(line));
  memo->setMinimumSize(520, 300);
  auto* layout = new QVBoxLayout(&d);
  layout->addWidget(memo);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(OkButton(&d));
  layout->addLayout(row);
  foundation::qt::CenterDialog(&d);
  d.exec();
}

void ShowAboutBox(QWidget* parent) { ShowAboutBox(GatherSystemFacts(), parent); }

void ShowAboutBox(const SystemFacts& facts, QWidget* parent) {
  const AboutTexts texts = AboutBoxTexts(facts);
  QDialog d(parent);
  d.setObjectName("TAboutBox");
  DrawLogo();
  d.setWindowTitle(QString::fromStdString(texts.Caption));
  auto* layout = new QVBoxLayout(&d);
  auto* panel = new QWidget(&d);
  panel->setObjectName("Panel1");
  auto* inner = new QVBoxLayout(panel);
  auto label = [&](const char* name, const std::string& text) {
    auto* l = new QLabel(QString::fromStdString(text), panel);
    l->setObjectName(name);
    inner->addWidget(l);
    return l;
  };
  QLabel* title = label("Label_extended", texts.Extended);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  title->setFont(big);
  label("ProductName", texts.ProductLine);
  label("Label_sonderversion", texts.SpecialVersion);
  label("Label_fileversion", texts.FileVersion);
  label("Copyright", "");
  label("Comments", "");
  layout->addWidget(panel);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(OkButton(&d));
  layout->addLayout(row);
  foundation::qt::CenterDialog(&d);
  d.exec();
}

}  // namespace qir8::shell::qt
