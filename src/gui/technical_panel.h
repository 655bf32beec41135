// The tab "Техника": a field to add a word to the word list, and the spelling,
// punctuation and repetition remarks in a table.
#pragma once

#include <QFrame>
#include <QString>

#include "analysis/records.h"

class QLineEdit;

namespace tarvelin::gui {

class ReportTable;

class TechnicalPanel : public QFrame {
    Q_OBJECT
public:
    explicit TechnicalPanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);

    [[nodiscard]] QLineEdit* word_entry() const { return word_entry_; }
    [[nodiscard]] ReportTable* remark_table() const { return table_; }

Q_SIGNALS:
    // "Добавить" was pressed; the word is in word_entry().
    void addWordRequested();
    // A row was chosen: the id of its remark.
    void remarkSelected(const QString& remark_id);

private:
    void report_selected_remark();

    QLineEdit* word_entry_ = nullptr;
    ReportTable* table_ = nullptr;
};

}  // namespace tarvelin::gui
