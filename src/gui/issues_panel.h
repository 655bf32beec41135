// The tab "Замечания": the remarks of the last analysis in a table filtered by
// category, the chosen remark in detail and the author's decisions on it. The
// window tells it what to show; it reports what the author chose.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QFrame>
#include <QString>

#include "analysis/records.h"

class QComboBox;
class QPushButton;

namespace tarvelin::gui {

class ReportTable;
class TextView;

class IssuesPanel : public QFrame {
    Q_OBJECT
public:
    explicit IssuesPanel(QWidget* parent = nullptr);

    // The remarks of a result that the filter lets through, or none when there
    // is no result; the details show a hint and the buttons go off. Refilling
    // is no choice by the author: no remarkSelected. The table reads its rows
    // from the result when they are drawn, so it keeps the result alive; a
    // decision changed in it shows after update_row.
    void show_remarks(std::shared_ptr<const AnalysisResult> result);
    // The remark in the details, with a line about what was just done; the
    // buttons then act on it.
    void show_remark(const Remark& remark, const std::optional<std::u32string>& confirmation = std::nullopt);
    // The remark's row written anew (after a decision), if it has one.
    void update_row(const Remark& remark);
    // Selects the remark's row, if the filter shows it; remarkSelected follows
    // through the event loop, also when the row already was the selected one.
    void select_remark(const QString& remark_id);
    // The decision buttons on or off; "В словарь" is on only beside them and
    // for a spelling remark with a Russian word in its fragment.
    void set_buttons_enabled(bool enabled);

    // The id of the remark the details show, empty when none.
    [[nodiscard]] const QString& shown_remark_id() const { return shown_remark_id_; }
    // The filter's label, "Все" at first.
    [[nodiscard]] const QString& filter() const { return filter_; }

Q_SIGNALS:
    // The author chose a row: the id of its remark, empty when none is left.
    void remarkSelected(const QString& remark_id);
    // A decision button was pressed for the remark shown in the details.
    void decisionRequested(const QString& remark_id, tarvelin::Decision decision);
    // "В словарь" was pressed for the remark shown in the details.
    void addToDictionaryRequested(const QString& remark_id);
    // The author picked a filter, also the one already set.
    void filterChanged(const QString& label);

private:
    // The parts of the tab, top to bottom.
    QFrame* build_list_area();
    QFrame* build_details_area();
    QFrame* build_button_area();
    void report_selected_remark();
    // The row of the remark with that id, -1 when the filter hides it.
    [[nodiscard]] int row_of(const QString& remark_id) const;

    QString filter_ = QStringLiteral("Все");
    std::shared_ptr<const AnalysisResult> result_;
    // The remarks of result_ in the table, row by row.
    std::vector<const Remark*> listed_;
    // The remark the details show; the buttons act on it.
    QString shown_remark_id_;
    bool shown_remark_has_word_ = false;
    QComboBox* filter_box_ = nullptr;
    ReportTable* table_ = nullptr;
    TextView* details_ = nullptr;
    QPushButton* accept_button_ = nullptr;
    QPushButton* authorial_button_ = nullptr;
    QPushButton* ignore_button_ = nullptr;
    QPushButton* later_button_ = nullptr;
    QPushButton* dictionary_button_ = nullptr;
};

}  // namespace tarvelin::gui
