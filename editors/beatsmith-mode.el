;;; beatsmith-mode.el --- Major mode for Beatsmith .drum pattern files  -*- lexical-binding: t; -*-

;; Keywords: languages, multimedia

;;; Commentary:

;; The .drum files of the pattern compiler BEATSMITH.EXE.  A line is a
;; comment when its first non-blank character is '; otherwise it holds
;; statements separated by ";": SET name=value, RAW [name]=notes, or a play
;; line of bracketed rudiment names.  A note token is a type (1-9, A-F), a
;; volume digit, an optional flam mark and an optional voice part ">A+C".
;; The compiler reads tokens leniently, so only what it can never accept is
;; shown as an error: a type that is not 1-9 or A-F, or a voice item that
;; does not start with A to F.
;;
;; M-x compile checks the file with the compiler's --check (it writes and
;; plays nothing), and the compilation buffer leads to each message's file,
;; line and column.
;;
;; To use it, put in your init file:
;;   (require 'beatsmith-mode)

;;; Code:

(require 'compile)

(defgroup beatsmith nil
  "Beatsmith drum pattern files."
  :group 'languages)

(defcustom beatsmith-program "beatsmith"
  "The pattern compiler that \\[compile] runs on a .drum file."
  :type 'string)

(defface beatsmith-keyword-face '((t :inherit font-lock-keyword-face))
  "SET and RAW.")
(defface beatsmith-setting-face '((t :inherit font-lock-variable-name-face))
  "The name of a setting.")
(defface beatsmith-intro-face '((t :inherit font-lock-preprocessor-face))
  "INTRO and TRANSITION, the settings that name a rudiment.")
(defface beatsmith-value-face '((t :inherit font-lock-constant-face))
  "The value of a setting.")
(defface beatsmith-rudiment-face '((t :inherit font-lock-function-name-face))
  "The name of a rudiment.")
(defface beatsmith-note-type-face '((t :inherit font-lock-type-face))
  "The type of a note: its first character.")
(defface beatsmith-volume-face '((t :inherit font-lock-string-face))
  "The volume digit of a note.")
(defface beatsmith-flam-face '((t :inherit font-lock-builtin-face :weight bold))
  "The flam mark of a note.")
(defface beatsmith-voices-face '((t :inherit font-lock-variable-name-face :slant italic))
  "The voice part of a note.")
(defface beatsmith-error-face '((t :inherit error))
  "A note token or a play item that the compiler cannot accept.")

(defconst beatsmith--setting-names
  (concat "\\(?:trackvoices\\|trackinstrument\\)[ \t]*\\(?:([ \t]*1[ \t]*)\\)?"
          "\\|tempochange\\|tempo\\|repeats\\|timesig\\|playbeat\\|playbar\\|[a-f]ticks")
  "The settings a SET statement knows, apart from INTRO and TRANSITION.")

(defconst beatsmith--statement-start "\\(?:^\\|;\\)[ \t]*"
  "Where a statement starts: at the line start or after a \";\".")

(defconst beatsmith--trimmed-value "\\([^; \t\n]\\(?:[^;\n]*[^; \t\n]\\)?\\)"
  "A value up to the statement's end, without blanks at either end.")

(defun beatsmith--statement-end ()
  "The end of the statement at point: the next \";\" or the line end."
  (save-excursion
    (skip-chars-forward "^;\n")
    (point)))

(defun beatsmith--voice-part-valid-p (voices last)
  "Whether VOICES, the text after \">\", names voices A to F joined by \"+\".
An item counts by its first letter, but F stands alone (blanks after it only
when LAST, the token ends the statement, where they are trimmed)."
  (let ((case-fold-search t)
        (items (split-string voices "+")))
    (or (string= voices "")
        (catch 'bad
          (while items
            (let ((item (pop items)))
              (unless (or (string-match-p "\\`[a-e]" item)
                          (string-match-p (if (and last (null items)) "\\`f[ \t]*\\'" "\\`f\\'") item))
                (throw 'bad nil))))
          t))))

(defun beatsmith--next-token (limit)
  "Font-lock matcher: the next note token of a RAW line, before LIMIT.
Sets group 1 to its type, 2 volume, 3 flam mark, 4 voice part, or 5 the
whole token when the compiler cannot accept it."
  (let ((end-of-statement (min limit (beatsmith--statement-end)))
        (case-fold-search t))
    (when (eq (char-after) ?,)
      (forward-char))
    (when (< (point) end-of-statement)
      (let* ((start (point))
             (end (progn (skip-chars-forward "^," end-of-statement) (point)))
             (token (buffer-substring-no-properties start end))
             (mark (string-match-p ">" token))
             (note (substring token 0 mark))
             (good (and (string-match-p "\\`[1-9a-f]" note)
                        (or (null mark)
                            (beatsmith--voice-part-valid-p (substring token (1+ mark))
                                                           (= end end-of-statement)))))
             (volume (and good (> (length note) 1) (<= ?0 (aref note 1) ?9)))
             (flam (and volume (= (length note) 3) (/= (aref note 2) ?0))))
        (set-match-data
         (list start end
               (and good start) (and good (1+ start))
               (and volume (1+ start)) (and volume (+ start 2))
               (and flam (+ start 2)) (and flam (+ start 3))
               (and good mark (+ start mark)) (and good mark end)
               (and (not good) start) (and (not good) end)))
        t))))

(defun beatsmith--next-play-item (limit)
  "Font-lock matcher: the next item of a play line, before LIMIT.
Sets group 1 to a rudiment's name in brackets, or 2 to anything else."
  (let ((end-of-statement (min limit (beatsmith--statement-end))))
    (skip-chars-forward " \t," end-of-statement)
    (when (< (point) end-of-statement)
      (let ((start (point)))
        (if (looking-at "\\[[ \t]*\\([^];\n]*[^]; \t\n]\\)[ \t]*\\]")
            (goto-char (match-end 0))
          (skip-chars-forward "^ \t,;\n" end-of-statement)
          (set-match-data (list start (point) nil nil start (point))))
        t))))

(defconst beatsmith-font-lock-keywords
  `((,(concat beatsmith--statement-start "\\(set\\)[ \t]+\\(intro\\|transition\\)[ \t]*=[ \t]*"
              beatsmith--trimmed-value "?")
     (1 'beatsmith-keyword-face) (2 'beatsmith-intro-face) (3 'beatsmith-rudiment-face nil t))
    (,(concat beatsmith--statement-start "\\(set\\)[ \t]+\\(" beatsmith--setting-names "\\)[ \t]*=[ \t]*"
              beatsmith--trimmed-value "?")
     (1 'beatsmith-keyword-face) (2 'beatsmith-setting-face) (3 'beatsmith-value-face nil t))
    (,(concat beatsmith--statement-start "\\(set\\)[ \t[]")
     (1 'beatsmith-keyword-face))
    (,(concat beatsmith--statement-start "\\(raw\\)[ \t]*\\[[ \t]*\\([^];\n]*?\\)[ \t]*\\][ \t]*=[ \t]*")
     (1 'beatsmith-keyword-face) (2 'beatsmith-rudiment-face)
     (beatsmith--next-token (beatsmith--statement-end) nil
                            (1 'beatsmith-note-type-face nil t) (2 'beatsmith-volume-face nil t)
                            (3 'beatsmith-flam-face nil t) (4 'beatsmith-voices-face nil t)
                            (5 'beatsmith-error-face nil t)))
    (,(concat beatsmith--statement-start "\\[")
     (beatsmith--next-play-item (progn (backward-char) (beatsmith--statement-end)) nil
                                (1 'beatsmith-rudiment-face nil t) (2 'beatsmith-error-face nil t))))
  "What `beatsmith-mode' colours, apart from comments.")

(defvar beatsmith-mode-syntax-table
  (let ((table (make-syntax-table)))
    ;; A ' starts a comment only at the start of a line (see
    ;; `beatsmith--syntax-propertize'); no quote makes a string.
    (modify-syntax-entry ?' "." table)
    (modify-syntax-entry ?\" "." table)
    (modify-syntax-entry ?\n ">" table)
    table)
  "Syntax table of `beatsmith-mode'.")

(defconst beatsmith--syntax-propertize
  (syntax-propertize-rules ("^[ \t]*\\('\\)" (1 "<")))
  "Marks the ' that starts a comment line.")

;; The compiler's messages: "FILE:LINE: error: text", with ":COLUMN" after the
;; line where it gives one (bytes from 1, the same as characters in a file of
;; ASCII text), "FILE: error: text" for the whole file, and warnings alike.
(add-to-list 'compilation-error-regexp-alist-alist
             '(beatsmith
               "^\\([^:\n]+\\):\\(?:\\([0-9]+\\):\\(?:\\([0-9]+\\):\\)?\\)? \\(?:error\\|\\(warning\\)\\): "
               1 2 3 (4)))
(add-to-list 'compilation-error-regexp-alist 'beatsmith)

;;;###autoload
(define-derived-mode beatsmith-mode prog-mode "Beatsmith"
  "Major mode for the .drum pattern files of the Beatsmith compiler.
\\[compile] checks the file with `beatsmith-program', writing and playing nothing."
  :syntax-table beatsmith-mode-syntax-table
  (setq-local comment-start "' ")
  (setq-local comment-end "")
  (setq-local comment-start-skip "^[ \t]*'+[ \t]*")
  (setq-local comment-use-syntax t)
  (setq-local syntax-propertize-function beatsmith--syntax-propertize)
  (setq-local font-lock-defaults '(beatsmith-font-lock-keywords nil t))
  (when buffer-file-name
    (setq-local compile-command
                (concat (shell-quote-argument beatsmith-program) " --check "
                        (shell-quote-argument buffer-file-name)))))

;;;###autoload
(add-to-list 'auto-mode-alist '("\\.drum\\'" . beatsmith-mode))

(provide 'beatsmith-mode)

;;; beatsmith-mode.el ends here
