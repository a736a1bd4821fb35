;;; emacs-test.el --- Checks beatsmith-mode in Emacs itself  -*- lexical-binding: t; -*-
;; Run by emacs.sh: emacs --batch -Q -L EDITORS_DIR -l emacs-test.el SAMPLE POSITIONS BEATSMITH_EXE
;; The mode found by the file name, the faces at the sample's known places,
;; comment commands, the compiler's messages read by compilation mode, and
;; the compile command run with the real compiler.

(require 'beatsmith-mode)

(defvar beatsmith-test-failures nil)
(defun beatsmith-test-fail (format-string &rest args)
  (push (apply #'format format-string args) beatsmith-test-failures))

(defun beatsmith-test-messages (output)
  "The messages of OUTPUT as compilation mode reads them: (FILE LINE COLUMN TYPE) each."
  (with-temp-buffer
    (let ((compilation-error-regexp-alist '(beatsmith))
          (messages nil))
      (compilation-mode)
      (let ((inhibit-read-only t))
        (insert output))
      (compilation--ensure-parse (point-max))
      (goto-char (point-min))
      (while (not (eobp))
        (let* ((message (get-text-property (point) 'compilation-message))
               (loc (and message (compilation--message->loc message))))
          (when loc
            (push (list (caar (compilation--loc->file-struct loc)) (compilation--loc->line loc)
                        (compilation--loc->col loc) (compilation--message->type message))
                  messages)))
        (forward-line 1))
      (nreverse messages))))

(defun beatsmith-test-compile (file compiler)
  "Runs the compile command of FILE's buffer, set up for COMPILER: (STATUS . OUTPUT)."
  (with-current-buffer (find-file-noselect file)
    (let ((beatsmith-program compiler))
      (beatsmith-mode))
    (with-temp-buffer
      (let ((status (call-process-shell-command
                     (buffer-local-value 'compile-command (get-file-buffer file)) nil t)))
        (cons status (buffer-string))))))

(let ((sample (expand-file-name (nth 0 command-line-args-left)))
      (positions (expand-file-name (nth 1 command-line-args-left)))
      (compiler (expand-file-name (nth 2 command-line-args-left)))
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

  ;; The compile command only checks: the broken sample's three bad tokens of
  ;; line 8, each at its column; a good file gives no message and no MIDI file.
  (pcase-let ((`(,status . ,output) (beatsmith-test-compile sample compiler))
              (want (mapcar (lambda (column) (list sample 8 column 2)) '(17 20 25))))
    (unless (and (eql status 1) (equal (beatsmith-test-messages output) want))
      (beatsmith-test-fail "compiling the sample ended %S with %S, read as %S, expected %S"
                           status output (beatsmith-test-messages output) want)))
  (let ((good (expand-file-name "good.drum" (file-name-directory sample))))
    (with-temp-file good
      (insert "RAW [a]=48\n[a]\n"))
    (pcase-let ((`(,status . ,output) (beatsmith-test-compile good compiler)))
      (unless (and (eql status 0) (null (beatsmith-test-messages output)))
        (beatsmith-test-fail "compiling a good file ended %S with %S" status output)))
    (when (file-exists-p (concat (file-name-sans-extension good) ".mid"))
      (beatsmith-test-fail "the compile command wrote %s.mid: it only checks" (file-name-sans-extension good))))

  (when beatsmith-test-failures
    (dolist (failure (reverse beatsmith-test-failures))
      (message "FAIL: %s" failure))
    (kill-emacs 1))
  (kill-emacs 0))
