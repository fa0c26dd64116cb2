/*
 * Edits TTestMu_Mu0 in a modal window. showEvent copies the form's fields into the controls each
 * time the window appears, and both Finalizar and reject copy every control back. Only Finalizar
 * also calls the form's Finalizar, which turns the edit text into m0. reject calls Fechar instead,
 * so the text is kept but m0 stays as it was.
 */
#include "normality/ui/ttest_mu_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolmex::normality::ui {

TTestMuDialog::TTestMuDialog(TTestMu_Mu0& form, QWidget* parent) : QDialog(parent), f_(form) {
  setModal(true);
  setWindowTitle(QString::fromUtf8(TTestMu_Mu0::kCaption));
  auto* v = new QVBoxLayout(this);
  auto* h0 = new QGroupBox(QStringLiteral("Teste da hipótese nula"));
  auto* h0l = new QVBoxLayout(h0);
  h0l->addWidget(new QLabel(QStringLiteral("H0: M = m0 (escreva o valor de m0):")));
  moEd_ = new QLineEdit;
  h0l->addWidget(moEd_);
  v->addWidget(h0);

  auto* row = new QHBoxLayout;
  auto* tests = new QGroupBox(QStringLiteral("Escolha as opções"));
  auto* tl = new QVBoxLayout(tests);
  testeT_ = new QCheckBox(QStringLiteral("Teste t (supondo normalidade)"));
  testeW_ = new QCheckBox(QStringLiteral("Teste de postos com sinais de Wilcoxon"));
  testeSinal_ = new QCheckBox(QStringLiteral("Teste do Sinal (teste binomial)"));
  tl->addWidget(testeT_);
  tl->addWidget(testeW_);
  tl->addWidget(testeSinal_);
  row->addWidget(tests);
  auto* alt = new QGroupBox(QStringLiteral("Hipótese alternativa"));
  auto* al = new QVBoxLayout(alt);
  bilateral_ = new QRadioButton(QStringLiteral("H1: m <> m0"));
  maior_ = new QRadioButton(QStringLiteral("H1: m  >  m0"));
  menor_ = new QRadioButton(QStringLiteral("H1: m  < m0"));
  al->addWidget(bilateral_);
  al->addWidget(maior_);
  al->addWidget(menor_);
  row->addWidget(alt);
  v->addLayout(row);

  auto* buttons = new QHBoxLayout;
  auto* finish = new QPushButton(QStringLiteral("Finalizar"));
  // There is no Cancelar button; Escape and the close box reach reject.
  finish->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(finish);
  v->addLayout(buttons);
  connect(finish, &QPushButton::clicked, this, [this] { Finalizar(); });
}

void TTestMuDialog::showEvent(QShowEvent* e) {
  moEd_->setText(QString::fromStdString(f_.MoEd));
  testeT_->setChecked(f_.Teste_t);
  testeW_->setChecked(f_.Teste_W);
  testeSinal_->setChecked(f_.Teste_Sinal);
  // The three radio buttons share one group box and are auto-exclusive, so only the one matching
  // alternativa ends up checked.
  bilateral_->setChecked(f_.alternativa == Alternativa::Bilateral);
  maior_->setChecked(f_.alternativa == Alternativa::unimaior);
  menor_->setChecked(f_.alternativa == Alternativa::unimenor);
  QDialog::showEvent(e);
}

void TTestMuDialog::Finalizar() {
  f_.MoEd = moEd_->text().toStdString();
  f_.Teste_t = testeT_->isChecked();
  f_.Teste_W = testeW_->isChecked();
  f_.Teste_Sinal = testeSinal_->isChecked();
  // Bilateral is the fallback whenever neither one-sided button is checked.
  f_.alternativa = maior_->isChecked()   ? Alternativa::unimaior
                   : menor_->isChecked() ? Alternativa::unimenor
                                         : Alternativa::Bilateral;
  // This runs after MoEd is copied, so m0 comes from the text just entered; text such as "abc"
  // gives m0 = 0.
  f_.Finalizar();
  accept();
}

void TTestMuDialog::reject() {
  // The boxes and the alternative follow the window; m0 does not.
  f_.Teste_t = testeT_->isChecked();
  f_.Teste_W = testeW_->isChecked();
  f_.Teste_Sinal = testeSinal_->isChecked();
  f_.alternativa = maior_->isChecked()   ? Alternativa::unimaior
                   : menor_->isChecked() ? Alternativa::unimenor
                                         : Alternativa::Bilateral;
  // The text is stored so that the next showing displays it, but m0 is recomputed only by
  // Finalizar.
  f_.MoEd = moEd_->text().toStdString();
  f_.Fechar();
  QDialog::reject();
}

}  // namespace tolmex::normality::ui
