/*
 * Builds the corpus tab: a row of buttons that raise the save, refresh and clear signals, a list
 * of saved entries, and a preview pane. show_entries replaces the stored entries and the list rows
 * together, so row i always stands for entries_[i], and preview_selected maps the selected row
 * back to its entry.
 */
#include "gui/corpus_panel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include "gui/layout_helpers.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"

namespace tarvelin::gui {

namespace {

// The list's preferred width, measured in digit widths of its font.
constexpr int CORPUS_LIST_WIDTH_CHARS = 38;

// The list asks for its width in characters of its font; in a narrow pane it
// may shrink to half of that.
class CorpusList : public QListWidget {
public:
    using QListWidget::QListWidget;
    [[nodiscard]] QSize sizeHint() const override {
        return {width_for(CORPUS_LIST_WIDTH_CHARS), QListWidget::sizeHint().height()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override {
        return {width_for(CORPUS_LIST_WIDTH_CHARS / 2), QListWidget::minimumSizeHint().height()};
    }

private:
    [[nodiscard]] int width_for(int characters) const {
        // Counts characters times the width of '0', plus the frame on both sides and 8 px. With an
        // 8 px '0' and a 1 px frame, this gives 38·8+2+8 = 314 px preferred and 19·8+10 = 162 px
        // minimum.
        return characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2 * frameWidth() + 8;
    }
};

QString corpus_line(const CorpusEntry& entry) {
    return to_qstring(entry.created_at) + QStringLiteral(" | ") + to_qstring(entry.title);
}

}  // namespace

CorpusPanel::CorpusPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* tab_layout = column_layout(this, QMargins(10, 10, 10, 10));

    auto* buttons = new QFrame(this);
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 0, 0, 0);
    buttons_layout->setSpacing(0);
    // Each button's click is forwarded straight to a panel signal; a space_after of 0 adds no gap.
    const auto add_button = [&](const QString& text, const char* object_name, void (CorpusPanel::*request)(),
                                int space_after) {
        auto* button = new QPushButton(text, buttons);
        button->setObjectName(QString::fromLatin1(object_name));
        connect(button, &QPushButton::clicked, this, request);
        buttons_layout->addWidget(button);
        if (space_after > 0) buttons_layout->addSpacing(space_after);
    };
    add_button(QStringLiteral("Сохранить текущий текст"), "corpus_save_button", &CorpusPanel::saveRequested, 8);
    add_button(QStringLiteral("Обновить список"), "corpus_refresh_button", &CorpusPanel::refreshRequested, 8);
    add_button(QStringLiteral("Очистить корпус"), "corpus_clear_button", &CorpusPanel::clearRequested, 0);
    // The stretch keeps the buttons packed at the left.
    buttons_layout->addStretch(1);
    tab_layout->addWidget(buttons);
    tab_layout->addSpacing(10);

    auto* split = new QFrame(this);
    auto* split_layout = new QHBoxLayout(split);
    split_layout->setContentsMargins(0, 0, 0, 0);
    split_layout->setSpacing(0);
    // Stretch factor 1 gives the list and preview all the height left below the buttons.
    tab_layout->addWidget(split, 1);

    auto* left = new QFrame(split);
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(0);
    auto* list_label = new QLabel(QStringLiteral("Сохранённые тексты"), left);
    list_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left_layout->addWidget(list_label);
    left_layout->addSpacing(6);
    list_ = new CorpusList(left);
    list_->setObjectName(QStringLiteral("corpus_list"));
    // With single selection, preview_selected can rely on the first selected item.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFont(make_font(FONTS.ui));
    // Like a list box of a fixed width in characters: longer lines are cut.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left_layout->addWidget(list_, 1);
    // The list and the preview share the width 2 : 3, so that a poem's lines
    // keep their shape in the preview.
    split_layout->addWidget(left, 2);
    split_layout->addSpacing(10);

    auto* right = new QFrame(split);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    auto* preview_label = new QLabel(QStringLiteral("Просмотр"), right);
    preview_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    right_layout->addWidget(preview_label);
    right_layout->addSpacing(6);
    preview_ = add_report_view(right);
    preview_->setObjectName(QStringLiteral("corpus_preview"));
    split_layout->addWidget(right, 3);

    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { preview_selected(); });
}

void CorpusPanel::show_entries(std::vector<CorpusEntry> entries, std::optional<QString> unreadable) {
    // Stored before the rows are rebuilt, so row numbers and entries_ indices match again.
    entries_ = std::move(entries);
    {
        // Only the user's choice raises the list's notification; the preview
        // of a reload is written by the direct call below.
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (const CorpusEntry& entry : entries_) list_->addItem(corpus_line(entry));
        // The first entry is selected by default, and the direct call below previews it.
        if (!entries_.empty()) list_->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    // An empty list shows the unreadable-file note when there is one, and otherwise the
    // empty-corpus text.
    if (!entries_.empty())
        preview_selected();
    else
        preview_->setPlainText(unreadable.value_or(CORPUS_EMPTY_TEXT));
}

void CorpusPanel::preview_selected() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // With no selection, the preview keeps whatever it showed before.
    if (selected.isEmpty()) return;
    const int row = list_->row(selected.front());
    // A row outside entries_ is ignored rather than indexed.
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) return;
    const CorpusEntry& entry = entries_[static_cast<std::size_t>(row)];
    // The header fields come first, then a blank line, then the saved text as stored.
    const QStringList lines{
        QStringLiteral("Название: ") + to_qstring(entry.title),
        QStringLiteral("Создано: ") + to_qstring(entry.created_at),
        QStringLiteral("ID: ") + to_qstring(entry.entry_id),
        QString(),
        to_qstring(entry.text),
    };
    preview_->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace tarvelin::gui
