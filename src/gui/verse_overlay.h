// The verse marks painted over the poem editor while the tab «Метр» is shown:
// an acute over every stressed vowel (a guessed one muted), the breaks of the
// metre on their syllables, the rhyming endings tinted by rhyme, and the
// rhyme letters in a margin at the left. All of it is painted; the document,
// its undo history and its modified flag stay as they were.
#pragma once

#include <vector>

#include <QColor>
#include <QObject>

#include "gui/editor_text.h"
#include "gui/text_views.h"
#include "report/verse_view.h"

namespace tarvelin::gui {

class VerseMargin;

class VerseOverlay : public QObject, public EditorDecoration {
    Q_OBJECT
public:
    explicit VerseOverlay(PoemEditor* editor);
    ~VerseOverlay() override;

    // Paints these marks; columns are mapped through the analysed text's own
    // line starts.
    void show_marks(std::shared_ptr<const std::vector<VerseLineMarks>> marks, const EditorText& text);
    // Takes every mark and the margin away: the editor as without the overlay.
    void clear();
    [[nodiscard]] bool is_shown() const { return shown_; }
    // The marks painted now, as the verse view gave them.
    [[nodiscard]] const std::vector<VerseLineMarks>& marks() const;

    void paint_under_text(QPainter& painter) override;
    void paint_over_text(QPainter& painter) override;

    // The tint of a rhyme group: the same for every line of the group.
    [[nodiscard]] static QColor rhyme_tint(int group);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class VerseMargin;

    struct Stress {
        int position = 0;
        bool guessed = false;
        bool alert = false;  // a stress on a weak place
        bool yo = false;     // an е heard as ё: drawn as its two dots
    };
    struct Ending {
        int from = 0;
        int to = 0;
        int group = 0;
    };
    struct Letter {
        int position = 0;  // the line's start in the document
        QChar letter;
        std::optional<int> group;
    };

    void place_margin();
    void paint_margin(QPainter& painter);

    PoemEditor* editor_;
    VerseMargin* margin_;
    bool shown_ = false;
    std::shared_ptr<const std::vector<VerseLineMarks>> marks_;
    std::vector<Stress> stresses_;
    std::vector<int> skipped_beats_;
    std::vector<Ending> endings_;
    std::vector<Letter> letters_;
};

}  // namespace tarvelin::gui
