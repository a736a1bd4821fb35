;;; emacs-test.el --- Checks beatsmith-mode in Emacs itself  -*- lexical-binding: t; -*-
;; Run by emacs.sh: emacs --batch -Q -L EDITORS_DIR -l emacs-test.el SAMPLE POSITIONS
;; The mode found by the file name, the faces at the sample's known places,
;; comment commands, and the compiler's messages read by compilation mode.

(require 'beatsmith-mode)

(defvar beatsmith-test-failures nil)
(defun beatsmith-test-fail (format-string &rest args)
  (push (apply #'format format-string args) beatsmith-test-failures))

(let ((sample (expand-file-name (nth 0 command-line-args-left)))
      (positions (expand-file-name (nth 1 command-line-args-left)))
      (faces '(("comment" font-lock-comment-face font-lock-comment-delimiter-face)
               ("keyword" beatsmith-keyword-face) ("setting" beatsmith-setting-face)
               ("intro" beatsmith-intro-face) ("value" beatsmith-value-face)
               ("rudiment" beatsmith-rudiment-face) ("note-type" beatsmith-note-type-face)
               ("volume" beatsmith-volume-face) ("flam" beatsmith-flam-face)
               ("voices" beatsmith-voices-face) ("error" beatsmith-error-face))))
  (setq command-line-args-left nil)
  (with-current-buffer (find-file-noselect sample)
    (unless (eq major-mode 'beatsmith-mode)
      (beatsmith-test-fail "%s opens in %s" sample major-mode))
    (font-lock-ensure)
    (with-temp-buffer
      (insert-file-contents positions)
      (dolist (row (split-string (buffer-string) "\n"))
        (unless (string-match-p "\\`[ \t]*\\(#\\|\\'\\)" row)
          (pcase-let* ((`(,line ,column ,char ,kind) (split-string row))
                       (place (with-current-buffer (get-file-buffer sample)
                                (save-excursion
                                  (goto-char (point-min))
                                  (forward-line (1- (string-to-number line)))
                                  (+ (point) (string-to-number column) -1))))
                       (found (with-current-buffer (get-file-buffer sample)
                                (buffer-substring-no-properties place (1+ place))))
                       (face (with-current-buffer (get-file-buffer sample)
                               (get-text-property place 'face)))
                       (have (if (listp face) face (list face)))
                       (ok (if (string= kind "plain")
                               (not (seq-some (lambda (f) (memq f (apply #'append (mapcar #'cdr faces)))) have))
                             (seq-intersection have (cdr (assoc kind faces))))))
            (unless (and (string= found char) ok)
              (beatsmith-test-fail "%s:%s %s has %S, expected %s as %s" line column found face char kind))))))
    ;; Commenting a line writes the mode's comment mark.
    (goto-char (point-min))
    (forward-line 4)
    (let ((before (buffer-substring (line-beginning-position) (line-end-position))))
      (comment-region (line-beginning-position) (line-end-position))
      (let ((after (buffer-substring (line-beginning-position) (line-end-position))))
        (unless (string= after (concat "' " before))
          (beatsmith-test-fail "comment-region made %S" after)))
      (syntax-ppss-flush-cache (point-min))
      (unless (nth 4 (syntax-ppss (line-end-position)))
        (beatsmith-test-fail "the commented line is no comment"))
      (set-buffer-modified-p nil)))
  ;; A ' after a statement is part of it, no comment.
  (with-temp-buffer
    (beatsmith-mode)
    (insert "SET TEMPO=90 ' fast\n")
    (when (nth 4 (syntax-ppss (1- (point-max))))
      (beatsmith-test-fail "a ' after a statement starts a comment")))

  ;; The compiler's messages in a compilation buffer: file, line, column and
  ;; kind; other output is no message.
  (dolist (case '(("/songs/a b.drum:12:7: error: bad note" "/songs/a b.drum" 12 7 2)
                  ("/songs/a.drum:3: error: SET TEMPO: 0 is below 4" "/songs/a.drum" 3 nil 2)
                  ("/songs/a.drum:4: warning: intro is unknown" "/songs/a.drum" 4 nil 1)
                  ("/songs/a.drum: error: nothing to play, such as [name] on a line of its own" "/songs/a.drum" nil nil 2)
                  ("***   File Successfully created   ***" nil)))
    (pcase-let ((`(,text ,file ,line ,column ,type) case))
      (with-temp-buffer
        (let ((compilation-error-regexp-alist '(beatsmith)))
          (compilation-mode)
          (let ((inhibit-read-only t))
            (insert text "\n"))
          (compilation--ensure-parse (point-max))
          (let* ((message (get-text-property (point-min) 'compilation-message))
                 (loc (and message (compilation--message->loc message)))
                 (have (and loc (list (caar (compilation--loc->file-struct loc))
                                      (compilation--loc->line loc)
                                      (compilation--loc->col loc)
                                      (compilation--message->type message))))
                 (want (and file (list file line column type))))
            (unless (equal have want)
              (beatsmith-test-fail "message %S reads as %S, expected %S" text have want)))))))

  (when beatsmith-test-failures
    (dolist (failure (reverse beatsmith-test-failures))
      (message "FAIL: %s" failure))
    (kill-emacs 1))
  (kill-emacs 0))
