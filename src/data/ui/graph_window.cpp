/*
 * Puts a Qt grid, menus and a status bar over a TGraphForm and keeps them in step with it.
 * DataTableModel reads cells from the form on demand and caches only the active flag, the field
 * definitions and the row count, which Sync compares to choose between a reset, appended rows or a
 * repaint. Every menu action and most keys go through Run, which calls the form, shows any
 * exception through the prompter, then calls TableChanged and StateChanged to refresh the model,
 * columns, mode, menus, status panels and current cell. A refused cell edit shows up in the form's
 * EditRefused flag, which is cleared before a commit and read after it by GridDelegate and
 * DataGrid to reopen the editor with the refused text. TField_DelDialog and TForm_nomesDialog copy
 * their form's lists and text into widgets when shown and back before calling its button handlers.
 */
#include "data/ui/graph_window.h"
#include "shell/app_state.h"

#include "data/ui/exchange_menu.h"

#include <cmath>

#include <QBrush>
#include <QDateTime>
#include <QLocale>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tolmex::data::ui {

namespace {
// Converts through QString::fromStdString, so the bytes are read as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// ---------------------------------------------------------------- model

DataTableModel::DataTableModel(TGraphForm& form, QObject* parent)
    : QAbstractTableModel(parent), form_(form) {
  // These snapshots are what rowCount, columnCount and headerData report until Sync replaces them;
  // data() reads the live table instead.
  active_ = form_.Table1.Active();
  defs_ = form_.Table1.FieldDefs();
  rows_ = form_.GridRowCount();
}

int DataTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : rows_;
}

int DataTableModel::columnCount(const QModelIndex& parent) const {
  // No columns while the table is inactive, so stale field definitions never show as columns.
  return parent.isValid() || !active_ ? 0 : static_cast<int>(defs_.size());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const {
  // The table may have changed under a modal box before Sync ran: read only what exists.
  if (!index.isValid() || !form_.Table1.Active() || index.column() >= form_.Table1.FieldCount())
    return {};
  const int row = index.row(), col = index.column();
  // A cell the form fails to read paints empty; the exception is kept from reaching Qt's paint and
  // event loop.
  try {
    switch (role) {
      // The form decides the text: DisplayRole is the formatted value, EditRole the text the
      // editor starts from.
      case Qt::DisplayRole: return Q(form_.DisplayText(row, col));
      case Qt::EditRole: return Q(form_.EditText(row, col));
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
      case Qt::BackgroundRole:
        // The form's current column is painted with a fixed light colour and black text, whatever
        // the selection.
        if (col == form_.CurrentCol) return QBrush(CurrentColumnColor());
        return {};
      case Qt::ForegroundRole:
        if (col == form_.CurrentCol) return QBrush(Qt::black);
        return {};
      default: return {};
    }
  } catch (const std::exception&) {
    return {};
  }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    // Bounded by the cached definitions, which match columnCount until the next Sync.
    if (section < 0 || section >= static_cast<int>(defs_.size())) return {};
    if (role == Qt::DisplayRole) return Q(defs_[section].name);
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
  }
  // The vertical header shows 1-based row numbers: row 0 is labelled 1.
  if (role == Qt::DisplayRole) return section + 1;
  return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Editable only when the grid is editable and not in row-select mode, the same rule ApplyMode
  // uses for the edit triggers.
  if (form_.GridEditable && !form_.RowSelectMode) f |= Qt::ItemIsEditable;
  return f;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  // Unchanged text: nothing to edit (opening and closing an editor is not an edit).
  const std::string text = value.toString().toStdString();
  // Returning true for unchanged text lets the view close the editor without calling SetCell.
  if (text == form_.EditText(index.row(), index.column())) return true;
  if (form_.SetCell(index.row(), index.column(), text)) return true;
  // The text SetCell turned down is kept so the editor can be refilled with it after the form's
  // refresh has put the stored value back.
  refused_ = value.toString();
  return false;
}

void DataTableModel::Sync() {
  const bool active = form_.Table1.Active();
  const auto& defs = form_.Table1.FieldDefs();
  const int rows = active ? form_.GridRowCount() : 0;
  // Row removals and column changes are not tracked one by one, so they reset the whole model. For
  // example rows_ 10 and rows 8 reset; rows_ 10 and rows 12 insert rows 10 to 11 below.
  if (active != active_ || defs != defs_ || rows < rows_) {
    beginResetModel();
    active_ = active;
    defs_ = defs;
    rows_ = rows;
    endResetModel();
    return;
  }
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  }
  // Cells may also have changed in place, so every cell is repainted after any insertion; an empty
  // model emits nothing, since index(-1, ...) would be invalid.
  if (rows_ > 0 && !defs_.empty())
    emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(defs_.size()) - 1));
}

// ---------------------------------------------------------------- grid

bool GridDelegate::eventFilter(QObject* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      auto* w = qobject_cast<QWidget*>(editor);
      // Cleared first so only a refusal raised by this commit is seen below.
      form_.EditRefused = false;
      emit commitData(w);
      // A refused value stays in its cell, selected, to be typed over or mended.
      if (form_.EditRefused) {
        form_.EditRefused = false;
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
          // The refresh after the message put the stored value back in the editor.
          if (auto* view = qobject_cast<QAbstractItemView*>(parent()))
            if (auto* m = qobject_cast<DataTableModel*>(view->model())) line->setText(m->RefusedText());
          line->selectAll();
          line->setFocus();
        }
        // The key is eaten and the editor stays open on the refused cell.
        return true;
      }
      // NoHint keeps the view from moving to another cell; moving is left to the form through
      // enterPressed, which the window receives queued, after this filter has returned.
      emit closeEditor(w, QAbstractItemDelegate::NoHint);
      emit enterPressed();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(editor, event);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
  const DataTable& t = form_.Table1;
  // Only string fields with a positive size get a limit: a size of 10 lets at most 10 characters
  // be typed; a size of 0 leaves the editor unlimited.
  if (auto* line = qobject_cast<QLineEdit*>(w);
      line && t.Active() && index.column() < t.FieldCount() &&
      t.DataType(index.column()) == FieldType::ftString && t.Field(index.column()).size > 0)
    line->setMaxLength(t.Field(index.column()).size);
  return w;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
  // Enter on the grid goes to the form instead of the view's own handling.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit enterPressed();
    return;
  }
  // While an editor is open, Escape falls through to QTableView, which drops the edit; otherwise
  // it reaches the form as escapePressed.
  if (event->key() == Qt::Key_Escape && state() != EditingState) {
    emit escapePressed();
    return;
  }
  QTableView::keyPressEvent(event);
}

bool DataGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool opened = QTableView::edit(index, trigger, event);
  // The editor opens with its text selected, so a key typed replaces the value; F2 and a
  // double click edit the value itself, the cursor at its end.
  if (opened && (trigger == EditKeyPressed || trigger == DoubleClicked))
    if (QLineEdit* line = OpenEditor()) {
      line->deselect();
      line->end(false);
    }
  return opened;
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  // Without a refusal, or for a non-line editor, the view closes the editor with the hint it was
  // given.
  if (!form_.EditRefused || !line) {
    QTableView::closeEditor(editor, hint);
    return;
  }
  // The value was refused while the editor was being left: the editor opens again on that
  // cell with the refused text selected.
  form_.EditRefused = false;
  auto* m = qobject_cast<DataTableModel*>(model());
  const QString text = m ? m->RefusedText() : line->text();
  // The cell is taken from where the editor sits on the viewport, before the editor is closed.
  const QModelIndex cell = indexAt(editor->geometry().center());
  // NoHint so closing does not carry out the original hint's move to a neighbouring cell.
  QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (!cell.isValid()) return;
  setCurrentIndex(cell);
  // AllEditTriggers makes the editor open whatever triggers ApplyMode has set.
  QTableView::edit(cell, AllEditTriggers, nullptr);
  if (QLineEdit* again = OpenEditor()) {
    again->setText(text);
    again->selectAll();
  }
}

QLineEdit* DataGrid::OpenEditor() const {
  // Null outside editing, and null when the open editor is not a QLineEdit.
  if (state() != EditingState) return nullptr;
  return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

void DataGrid::CommitOpenEditor() {
  if (state() != EditingState) return;
  // commitData hands the editor to the delegate, which writes through setData and so through the
  // form's SetCell; the editor stays open.
  if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

// ---------------------------------------------------------------- window

TGraphFormWindow::TGraphFormWindow(TGraphForm& form, shell::Prompter& prompter, QWidget* parent)
    : QDialog(parent), form_(form), prompter_(prompter) {
  setWindowTitle(Q(TGraphForm::kCaption));
  // Adds minimise and maximise buttons, which a dialog lacks by default.
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  resize(960, 600);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);

  QMenu* arquivo = AddMenu("&Arquivo");
  // AddItem wraps every handler in Run, so the form's exceptions become messages and the window
  // refreshes after each command.
  AddItem(arquivo, "&Abrir", [this] { form_.Abrir1Click(); });
  AddItem(arquivo, "&Criar", [this] { form_.Criar1Click(); });
  salvar_ = AddItem(arquivo, "&Salvar", [this] { form_.Salvar1Click(); });
  salvar_->setShortcut(QKeySequence::Save);
  AddItem(arquivo, "&Salvar Como", [this] { form_.SalvarComo1Click(); });
  AddItem(arquivo, "&Fechar", [this] { form_.Fechar1Click(); });
  AddItem(arquivo, "&Deletar", [this] { form_.Deletar1Click(); });
  arquivo->addSeparator();
  AddItem(arquivo, "&Sair", [this] { form_.Sair1Click(); });

  QMenu* editar = AddMenu("&Editar");
  desfazer_ = AddItem(editar, "&Desfazer", [this] { form_.DesfazerClick(); });
  desfazer_->setShortcut(QKeySequence::Undo);

  QMenu* registros = AddMenu("&Registros");
  deletarRegistros_ = AddItem(registros, "&Deletar", [this] { form_.Deletar2Click(); });
  desativar_ = AddItem(registros, "D&esativar", [this] {
    // The form gets the selected row numbers afresh on each use; clearing first keeps an earlier
    // selection from lingering.
    form_.SelectedRows.clear();
    for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
      form_.SelectedRows.push_back(i.row());
    form_.Desativar1Click();
  });

  QMenu* campos = AddMenu("&Campos");
  AddItem(campos, "&Acrescentar", [this] { form_.Acrescentar1Click(); });
  AddItem(campos, "&Deletar", [this] { form_.Deletar3Click(); });
  AddItem(campos, "&Renomear", [this] { form_.Renomear1Click(); });
  AddItem(campos, "Alterar &Tipo de coluna", [this] { form_.AlterarTipoColunaClick(); });

  AddExchangeCommands(menuBar_, form_, prompter_);

  grid_ = new DataGrid(form_, this);
  model_ = new DataTableModel(form_, this);
  grid_->setModel(model_);
  // The delegate's parent must be the grid: eventFilter casts parent() to the view to reach the
  // model.
  auto* delegate = new GridDelegate(form_, grid_);
  grid_->setItemDelegate(delegate);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->setWordWrap(false);
  layout->addWidget(grid_, 1);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(true);
  for (int i = 0; i < 3; ++i) {
    // Three panels, widths from kStatusWidths, filled from form_.StatusPanel by StateChanged.
    panels_[i] = new QLabel(status);
    panels_[i]->setFixedWidth(TGraphForm::kStatusWidths[i]);
    status->addWidget(panels_[i]);
  }
  layout->addWidget(status);

  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& cur, const QModelIndex&) { OnCurrentChanged(cur); });
  connect(grid_, &DataGrid::enterPressed, this, [this] { OnEnter(); });
  // Queued so OnEnter runs after the delegate's eventFilter has returned and the editor has
  // closed.
  connect(delegate, &GridDelegate::enterPressed, this, [this] { OnEnter(); },
          Qt::QueuedConnection);
  connect(grid_, &DataGrid::escapePressed, this, [this] { Run([this] { form_.CancelPressed(); }); });

  // Lets the form measure header text in pixels with the header's own font.
  form_.TitleWidth = [this](const std::string& s) {
    return grid_->horizontalHeader()->fontMetrics().horizontalAdvance(Q(s));
  };
  // The serial counts days from 30 December 1899 with the fraction as time of day: 1.5 is 31
  // December 1899 at 12:00. Non-finite values or values beyond three million days give an empty
  // string.
  form_.FormatDate = [](double serial) -> std::string {
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6) return {};
    const double day = std::floor(serial);
    const int secs = static_cast<int>(std::lround((serial - day) * 86400.0));
    const QDateTime when(QDate(1899, 12, 30).addDays(static_cast<qint64>(day)),
                         QTime(0, 0).addSecs(secs));
    const QLocale locale;
    // A value with no time of day shows only the short date; any other shows date and time, both
    // in the default locale's short format.
    if (secs == 0 || secs == 86400) return locale.toString(when.date(), QLocale::ShortFormat).toStdString();
    return locale.toString(when, QLocale::ShortFormat).toStdString();
  };
  // Registers the window as the form's view so the form can call TableChanged, StateChanged,
  // CloseWindow and CommitEditor.
  form_.SetView(this);
  TableChanged();
  StateChanged();
}

TGraphFormWindow::~TGraphFormWindow() {
  // The form's callbacks capture this window, so they are cleared here and the form cannot call
  // into a destroyed window.
  form_.SetView(nullptr);
  form_.TitleWidth = nullptr;
  form_.FormatDate = nullptr;
}

QMenu* TGraphFormWindow::AddMenu(const QString& caption) {
  QMenu* m = menuBar_->addMenu(caption);
  // Keyed by caption for Menu and Item; a second menu with the same caption would replace the
  // first in this map.
  menus_[caption] = m;
  return m;
}

QAction* TGraphFormWindow::AddItem(QMenu* menu, const QString& caption,
                                   std::function<void()> handler) {
  QAction* a = menu->addAction(caption);
  // The handler is copied into the lambda, so it outlives the AddItem call.
  connect(a, &QAction::triggered, this, [this, handler] { Run(handler); });
  return a;
}

QMenu* TGraphFormWindow::Menu(const QString& caption) const {
  auto it = menus_.find(caption);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* TGraphFormWindow::Item(const QString& menu, const QString& caption) const {
  QMenu* m = Menu(menu);
  if (!m) return nullptr;
  // The match is on the exact text, '&' included.
  for (QAction* a : m->actions())
    if (a->text() == caption) return a;
  return nullptr;
}

// An exception must never cross Qt's event loop: it is shown and the window stays usable.
void TGraphFormWindow::Run(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    prompter_.Error(shell::ExceptionText(e));
  }
  // The refresh runs whether or not the handler threw, since the form may have changed before the
  // exception.
  TableChanged();
  StateChanged();
}

void TGraphFormWindow::ApplyColumns() {
  auto* header = grid_->horizontalHeader();
  for (int c = 0; c < model_->columnCount(); ++c) {
    // Columns the form has no entry for get 80 pixels.
    const int w = c < static_cast<int>(form_.Columns.size()) ? form_.Columns[c].width : 80;
    header->resizeSection(c, w);
  }
}

void TGraphFormWindow::ApplyMode() {
  // Read-only or row-select grids select whole rows and never edit; only row-select mode allows
  // several rows, which Desativar then reads.
  if (!form_.GridEditable || form_.RowSelectMode) {
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(form_.RowSelectMode ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  } else {
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing opens the editor with the value selected, so the key replaces it; F2 and a
    // double click edit the value in place.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
  }
}

void TGraphFormWindow::SyncCurrent() {
  const int row = form_.Table1.Active() ? form_.Table1.CurrentRow() : -1;
  const int col = form_.CurrentCol;
  // No current cell is pushed when the table is inactive or the form has no current row or column.
  QModelIndex want = (row >= 0 && col >= 0) ? model_->index(row, col) : QModelIndex();
  if (want.isValid() && grid_->currentIndex() != want) {
    // syncing_ makes OnCurrentChanged ignore the signal this move raises, so the form is not told
    // back of a change it made.
    syncing_ = true;
    grid_->selectionModel()->setCurrentIndex(
        want, form_.RowSelectMode ? QItemSelectionModel::NoUpdate
                                  : QItemSelectionModel::ClearAndSelect);
    grid_->scrollTo(want);
    syncing_ = false;
  }
}

void TGraphFormWindow::TableChanged() {
  model_->Sync();
  ApplyColumns();
  SyncCurrent();
  // Repaints the current-column highlight, which no model signal covers.
  grid_->viewport()->update();
}

void TGraphFormWindow::StateChanged() {
  ApplyMode();
  deletarRegistros_->setVisible(form_.DeletarVisible);
  // Saving needs an open table; undo follows the form's CanUndo.
  salvar_->setEnabled(form_.Table1.Active());
  desfazer_->setEnabled(form_.CanUndo());
  desativar_->setVisible(form_.DesativarVisible);
  for (int i = 0; i < 3; ++i) panels_[i]->setText(Q(form_.StatusPanel[i]));
  SyncCurrent();
  grid_->viewport()->update();
}

void TGraphFormWindow::CloseWindow() { close(); }

void TGraphFormWindow::CommitEditor() { grid_->CommitOpenEditor(); }

void TGraphFormWindow::OnCurrentChanged(const QModelIndex& current) {
  // Changes made by SyncCurrent and invalid indexes do not reach the form.
  if (syncing_ || !current.isValid()) return;
  // Capturing by reference is enough: Run calls the handler before returning.
  Run([&] { form_.GridCellChanged(current.row(), current.column()); });
}

void TGraphFormWindow::OnEnter() {
  Run([this] { form_.EnterPressed(); });
  // Focus returns to the grid after the form has handled Enter.
  grid_->setFocus();
}

void TGraphFormWindow::keyPressEvent(QKeyEvent* event) {
  // Escape drops a pending edit; it does not close the window.
  if (event->key() == Qt::Key_Escape) {
    Run([this] { form_.CancelPressed(); });
    return;
  }
  // Swallowed so QDialog does not press a default button or accept the window; the grid handles
  // Enter itself.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void TGraphFormWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Refreshes on each show, since the form may have changed while the window was hidden.
  TableChanged();
  StateChanged();
}

// ---------------------------------------------------------------- TField_Del

TField_DelDialog::TField_DelDialog(TField_Del& form, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), form_(form) {
  // The window flags give a title bar without the system buttons, so the dialog is left through Ok
  // or Cancelar.
  setWindowTitle(TField_Del::kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Escolha a variável a ser deletada e", this));
  layout->addWidget(new QLabel("clique em Ok!", this));
  list_ = new QListWidget(this);
  list_->setObjectName("LB_Var");
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton("Ok", this);
  auto* cancel = new QPushButton("Cancelar", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TField_DelDialog::Ok);
  connect(cancel, &QPushButton::clicked, this, &TField_DelDialog::Cancelar);
  // A double click on a name acts as Ok.
  connect(list_, &QListWidget::itemDoubleClicked, this, &TField_DelDialog::Ok);
}

void TField_DelDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  list_->clear();
  // Filled from the form each time the dialog is shown; a LB_VarIndex of -1 leaves no current row.
  for (const auto& n : form_.LB_Var) list_->addItem(Q(n));
  list_->setCurrentRow(form_.LB_VarIndex);
}

void TField_DelDialog::Ok() {
  // A current item that is not selected, as after Cancelar's clearSelection, counts as no choice:
  // -1.
  form_.LB_VarIndex = list_->currentItem() && list_->currentItem()->isSelected()
                          ? list_->currentRow()
                          : -1;
  form_.OkClick();
  accept();
}

void TField_DelDialog::Cancelar() {
  form_.CancelarClick();
  list_->clearSelection();
  reject();
}

// ---------------------------------------------------------------- TForm_nomes

TForm_nomesDialog::TForm_nomesDialog(TForm_nomes& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setWindowTitle(TForm_nomes::kCaption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Selecione o nome da coluna do arquivo:", this));
  list_ = new QListWidget(this);
  list_->setObjectName("LB_nomes");
  layout->addWidget(list_);
  layout->addWidget(new QLabel("Novo nome:", this));
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Edit_nn");
  layout->addWidget(edit_);
  auto* buttons = new QHBoxLayout;
  auto* trocar = new QPushButton("Trocar", this);
  auto* abandonar = new QPushButton("Abandonar", this);
  auto* efetivar = new QPushButton("Efetivar", this);
  for (QPushButton* b : {trocar, abandonar, efetivar}) {
    // No button is default, so Enter in the edit box reaches only the returnPressed handler below.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(trocar, &QPushButton::clicked, this, &TForm_nomesDialog::Trocar);
  connect(abandonar, &QPushButton::clicked, this, &TForm_nomesDialog::Abandonar);
  connect(efetivar, &QPushButton::clicked, this, &TForm_nomesDialog::Efetivar);
  // Enter in the edit box works as "Trocar" and goes no further.
  connect(edit_, &QLineEdit::returnPressed, this, [this] {
    ToForm();
    form_.Edit_nnEnter();
    FromForm();
  });
}

void TForm_nomesDialog::ToForm() {
  // -1 when the list has no current item.
  form_.LB_nomesIndex = list_->currentItem() ? list_->currentRow() : -1;
  form_.Edit_nn = edit_->text().toStdString();
}

void TForm_nomesDialog::FromForm() {
  // The list is rebuilt from the form, which may have renamed entries, and the current row and
  // text are taken back from it.
  list_->clear();
  for (const auto& n : form_.LB_nomes) list_->addItem(Q(n));
  list_->setCurrentRow(form_.LB_nomesIndex);
  edit_->setText(Q(form_.Edit_nn));
  // Focus goes to the edit box only when the form asks for it.
  if (form_.EditFocused) edit_->setFocus();
}

void TForm_nomesDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FromForm();
}

void TForm_nomesDialog::Trocar() {
  ToForm();
  form_.TrocarClick();
  FromForm();
}

void TForm_nomesDialog::Abandonar() {
  // The widgets are not copied back: whatever was typed is not passed to the form.
  form_.AbandonarClick();
  reject();
}

void TForm_nomesDialog::Efetivar() {
  ToForm();
  // The current choice and text are handed over before the form applies them and the dialog
  // closes.
  form_.EfetivarClick();
  accept();
}

}  // namespace tolmex::data::ui
