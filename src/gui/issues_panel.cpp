#include "gui/issues_panel.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>

#include "gui/drop_down.h"
#include "gui/layout_helpers.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "text/utf8.h"

namespace tarvelin::gui {

namespace {

constexpr int ISSUE_TABLE_ROWS = 8;
constexpr int ISSUE_TABLE_FEWEST_ROWS = 3;
// A remark's whole text: its sixteen lines and the confirmation of a decision.
constexpr int ISSUE_DETAILS_LINES = 18;
constexpr int FILTER_BOX_WIDTH_CHARS = 14;

const std::vector<TableColumn> ISSUE_COLUMNS = {
    {"line", "Строка", 60, false, "9999"},
    {"category", "Тип", 90, false, "орфография"},
    {"severity", "Сила", 80, false, "среднее"},
    {"title", "Замечание", 190, true},
    {"fragment", "Фрагмент", 240, true},
    {"status", "Статус", 130, false, "принято как проблема"},
};

QStringList issue_row_values(const Remark& remark) { return to_qstrings(cells(issue_table_row(remark))); }

}  // namespace

IssuesPanel::IssuesPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* tab_layout = column_layout(this, QMargins(10, 10, 10, 10));
    // The list takes all height left over.
    tab_layout->addWidget(build_list_area(), 1);
    tab_layout->addSpacing(8);
    tab_layout->addWidget(build_details_area(), 0);
    tab_layout->addSpacing(8);
    tab_layout->addWidget(build_button_area(), 0);

    // Only the author's pick counts, also when it is the same label.
    connect(filter_box_, &QComboBox::activated, this, [this] {
        filter_ = filter_box_->currentText();
        Q_EMIT filterChanged(filter_);
    });
    // The selection is reported from the event loop, after whatever changed it
    // has returned, as for a selection by the author.
    connect(table_, &ReportTable::itemSelectionChanged, this, &IssuesPanel::report_selected_remark,
            Qt::QueuedConnection);

    show_remarks(nullptr);
}

QFrame* IssuesPanel::build_list_area() {
    // The filter line over the table.
    QFrame* list_area = make_frame(this);
    QVBoxLayout* list_layout = column_layout(list_area);

    QFrame* filter_line = make_frame(list_area);
    QHBoxLayout* filter_layout = row_layout(filter_line);
    filter_layout->addWidget(new QLabel(QStringLiteral("Фильтр"), filter_line));
    filter_layout->addSpacing(8);
    filter_box_ = new DropDown(filter_line);
    filter_box_->setObjectName(QStringLiteral("issue_filter_box"));
    filter_box_->setEditable(false);
    for (const FilterCategory& row : FILTER_CATEGORIES) filter_box_->addItem(to_qstring(row.label));
    filter_box_->setCurrentText(filter_);
    filter_box_->setMinimumContentsLength(FILTER_BOX_WIDTH_CHARS);
    filter_box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filter_box_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    filter_layout->addWidget(filter_box_);
    filter_layout->addStretch(1);
    list_layout->addWidget(filter_line);
    list_layout->addSpacing(8);

    table_ = new ReportTable(ISSUE_COLUMNS, ISSUE_TABLE_ROWS, list_area);
    table_->setObjectName(QStringLiteral("remark_table"));
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->setMinimumHeight(table_->header()->sizeHint().height() + ISSUE_TABLE_FEWEST_ROWS * TABLE_ROW_HEIGHT_PX +
                             2 * table_->frameWidth());
    list_layout->addWidget(table_, 1);
    return list_area;
}

QFrame* IssuesPanel::build_details_area() {
    // A fixed height, full width.
    QFrame* details_area = make_frame(this);
    QVBoxLayout* details_layout = column_layout(details_area);
    details_layout->addWidget(new_label(QStringLiteral("Выбранное замечание"), details_area));
    details_layout->addSpacing(4);
    details_ = new TextView(details_area);
    details_->setObjectName(QStringLiteral("issue_details"));
    // A report view with inner margins of its own: 10 px left and right, 6 px
    // top and bottom. The widget's own rule wins over the window's.
    details_->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
    details_->setStyleSheet(QStringLiteral("QTextEdit { padding: 6px 10px; }"));
    details_->setFont(make_font(FONTS.ui));
    details_->setReadOnly(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details_->document()->setDocumentMargin(0);
    details_->set_caret_colour(theme_colour(THEME.accent));
    details_->set_preferred_lines(ISSUE_DETAILS_LINES);
    details_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // It grows no taller than its whole text; in a low window it gives up
    // lines until the table keeps its fewest rows.
    details_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    details_layout->addWidget(details_);
    return details_area;
}

QFrame* IssuesPanel::build_button_area() {
    // Three columns of equal width, two rows.
    QFrame* button_area = make_frame(this);
    auto* button_grid = new QGridLayout(button_area);
    button_grid->setContentsMargins(4, 3, 4, 3);
    button_grid->setHorizontalSpacing(8);
    button_grid->setVerticalSpacing(6);
    const auto add_button = [&](const QString& text, const char* object_name, int row, int column) {
        auto* button = new QPushButton(text, button_area);
        button->setObjectName(QString::fromLatin1(object_name));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        button_grid->addWidget(button, row, column);
        return button;
    };
    const auto add_decision_button = [&](const QString& text, const char* object_name, int row, int column,
                                         Decision decision) {
        QPushButton* button = add_button(text, object_name, row, column);
        connect(button, &QPushButton::clicked, this,
                [this, decision] { Q_EMIT decisionRequested(shown_remark_id_, decision); });
        return button;
    };
    accept_button_ = add_decision_button(QStringLiteral("Принять"), "accept_problem_button", 0, 0,
                                         Decision::accepted_problem);
    authorial_button_ = add_decision_button(QStringLiteral("Авторский приём"), "authorial_button", 0, 1,
                                            Decision::authorial_device);
    ignore_button_ = add_decision_button(QStringLiteral("Игнорировать"), "ignore_button", 0, 2,
                                         Decision::ignored);
    later_button_ = add_decision_button(QStringLiteral("Позже"), "check_later_button", 1, 0,
                                        Decision::check_later);
    dictionary_button_ = add_button(QStringLiteral("В словарь"), "issue_dictionary_button", 1, 1);
    connect(dictionary_button_, &QPushButton::clicked, this,
            [this] { Q_EMIT addToDictionaryRequested(shown_remark_id_); });
    // Equal columns: each at least as wide as the widest button, and the
    // extra width shared equally.
    int widest = 0;
    for (QPushButton* button : {accept_button_, authorial_button_, ignore_button_, later_button_, dictionary_button_})
        widest = std::max(widest, button->sizeHint().width());
    for (int column = 0; column < 3; ++column) {
        button_grid->setColumnStretch(column, 1);
        button_grid->setColumnMinimumWidth(column, widest);
    }
    return button_area;
}

void IssuesPanel::show_remarks(std::shared_ptr<const AnalysisResult> result) {
    std::vector<const Remark*> listed;
    if (result) {
        const std::u32string label = to_u32(filter_);
        for (const Remark& remark : result->remarks)
            if (filter_lets_through(label, remark.category)) listed.push_back(&remark);
    }
    {
        // Refilling the table is no selection by anyone.
        const QSignalBlocker blocker(table_);
        // The rows read the remarks the table was filled with; result_ keeps
        // them alive until the next refill.
        result_ = std::move(result);
        listed_ = std::move(listed);
        table_->table_model()->set_row_source(
            static_cast<int>(listed_.size()),
            [this](int row) { return issue_row_values(*listed_[static_cast<std::size_t>(row)]); },
            [this](int row) { return to_qstring(listed_[static_cast<std::size_t>(row)]->id); });
    }
    const AnalysisResult* shown = result_.get();
    shown_remark_id_.clear();
    shown_remark_has_word_ = false;
    if (!shown)
        details_->setPlainText(PRESS_CHECK_FIRST);
    else
        details_->setPlainText(shown->remarks.empty() ? NO_REMARKS_TEXT : CHOOSE_REMARK_TEXT);
    set_buttons_enabled(false);
}

void IssuesPanel::show_remark(const Remark& remark, const std::optional<std::u32string>& confirmation) {
    shown_remark_id_ = to_qstring(remark.id);
    shown_remark_has_word_ = remark.category == Category::spelling && !extract_first_russian_word(remark.fragment).empty();
    details_->setPlainText(to_qstring(issue_details_text(remark, confirmation)));
}

int IssuesPanel::row_of(const QString& remark_id) const {
    const std::u32string id = to_u32(remark_id);
    for (std::size_t row = 0; row < listed_.size(); ++row)
        if (listed_[row]->id == id) return static_cast<int>(row);
    return -1;
}

void IssuesPanel::update_row(const Remark& remark) {
    const int row = row_of(to_qstring(remark.id));
    if (row < 0) return;
    // The row shows the listed remark; a copy that was changed in its place
    // must show too.
    const Remark* listed = listed_[static_cast<std::size_t>(row)];
    if (listed != &remark) {
        table_->table_model()->set_row_cells(row, issue_row_values(remark));
        return;
    }
    table_->table_model()->refresh_row(row);
}

void IssuesPanel::select_remark(const QString& remark_id) {
    const int row = row_of(remark_id);
    if (row < 0) return;
    const QModelIndexList before = table_->selectionModel()->selectedRows();
    table_->select_row(row);
    // Qt reports only a real change; a selection by the program is reported
    // even when that row already was the only one selected.
    if (before.size() == 1 && before.front().row() == row)
        QMetaObject::invokeMethod(this, &IssuesPanel::report_selected_remark, Qt::QueuedConnection);
}

void IssuesPanel::set_buttons_enabled(bool enabled) {
    for (QPushButton* button : {accept_button_, authorial_button_, ignore_button_, later_button_})
        button->setEnabled(enabled);
    dictionary_button_->setEnabled(enabled && shown_remark_has_word_);
}

void IssuesPanel::report_selected_remark() {
    Q_EMIT remarkSelected(row_key(table_, topmost_selected_row(table_)));
}

}  // namespace tarvelin::gui
