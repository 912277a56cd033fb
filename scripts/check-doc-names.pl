#!/usr/bin/env perl
# Fails when the map (README.md and the pages under docs/) names, in backticks, a class, function,
# member, macro or other name that the project's code does not have, so the map cannot drift away
# from the code unnoticed. It lists each such name with its file and line.
#
# What counts as a code name: a span in single backticks that is a name, or names joined by "::"
# (`OutsideXml`, `OutsideXml::parse`, `qvf::VeltraneProcessor`), also when written as a call
# (`createEditor()`) or as a parameter's type (`ObjConfig&`). Not code names, and not checked:
#   - a span with a space, a slash, a dot, a quote, a dash, a "$", a "~" or angle brackets: a
#     command, a path, a file name, a test's full name (`Suite.case`), a stored text in double
#     quotes, an option, a package, a placeholder (`routing.<field>`), a piece of code to copy;
#   - a lowercase word on its own (`uptime`, `bool`, `ardour`), as often a command, a package or a
#     C++ keyword as a name; written as a call (`prepare()`) or qualified, it is checked;
#   - a name of another library: one in `juce::`, `std::` or `Steinberg::`, and `A::b` where the
#     code declares no A but uses one from a library (`ValueTree::readFromStream`).
#
# Where a name counts as had: the C++, CMake and shell files under corelib/, panowrangler/, tests/,
# benchmarks/, cmake/ and scripts/ and the top CMakeLists.txt, with their comments taken out (a name
# that lives on only in a comment is gone from the code). A plain name must be a word of that code
# or the stem of one of its C++ files (a benchmark binary is named after its source). In `A::b`, A
# must be declared there (a class, struct, union, enum or namespace A), and the name, step by step
# in order, must be one the code gives: b declared directly inside the braces of an A (a member, or
# a class of a namespace), or written after A (`A::b`, as a definition or a call writes it). So in
# `A::B::c`, c belongs to the B inside A, not to another B; the name may leave out its outer
# steps (`Widget::paint` for `qvf::Widget::paint`), never add a step it does not stand in.
#
#   perl scripts/check-doc-names.pl              check README.md and docs/*.md
#   perl scripts/check-doc-names.pl FILE...      check the given Markdown files
#   perl scripts/check-doc-names.pl --cases FILE check this check against a table of cases: the
#                                                file's fenced code blocks stand for the sources
#                                                (the info string names a block's file), and each
#                                                row "| `span` | verdict |" says what the span is:
#                                                "has", "lacks" or "skipped"
use strict;
use warnings;

my $name = qr/[A-Za-z_][A-Za-z0-9_]*/;

sub readFile
{
    my ($path) = @_;
    open my $handle, '<', $path or die "check-doc-names: cannot read $path: $!\n";
    local $/;
    my $text = <$handle>;
    close $handle;
    return $text;
}

# The code of a source file without its comments; string literals stay, since a name may be a
# stored text the code writes ("rss_kb").
sub withoutComments
{
    my ($path, $text) = @_;

    if ($path =~ /\.(h|cpp)$/)
    {
        $text =~ s{("(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])')|//[^\n]*|/\*.*?\*/}{defined $1 ? $1 : ' '}gse;
    }
    else
    {
        # A comment of CMake or the shell starts a word: "${#list[@]}" is none.
        $text =~ s{("(?:\\.|[^"\\\n])*")|(?<!\S)#[^\n]*}{defined $1 ? $1 : ' '}ge;
    }

    return $text;
}

# Every qualified name in the table of qualified names, with each of its shorter forms: the name
# less its outer steps ("qvf::Widget::paint" also as "Widget::paint").
sub addQualified
{
    my ($code, @steps) = @_;
    $code->{qualified}{join '::', @steps[$_ .. $#steps]} = 1 for 0 .. $#steps - 1;
}

# What the code has, from (path, text) pairs: its words, its file stems, the names its classes,
# structs, unions, enums and namespaces declare, and its qualified names: each declaration's full
# name (the scopes it stands in, then its own), followed by each name declared directly inside its
# braces (not inside a function's or another declaration's), and every name joined by "::" as
# written, both as it stands and under the scope it is written in.
sub codeFrom
{
    my (@files) = @_;
    my %code = (words => {}, stems => {}, declared => {}, qualified => {});

    while (my ($path, $text) = splice @files, 0, 2)
    {
        my $plain = withoutComments ($path, $text);
        $code{words}{$_} = 1 for $plain =~ /\b($name)\b/g;
        my $isCpp = $path =~ m{([^/]+)\.(?:h|cpp)$};
        $code{stems}{$1} = 1 if $isCpp;

        # Braces are matched with the string and character literals blanked out.
        my $masked = $plain;
        $masked =~ s{"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])'}{' ' x length $&}ge;
        my (%closing, @open, @events);

        while ($isCpp && $masked =~ /([{}])/g)
        {
            if ($1 eq '{')
            {
                push @open, $-[0];
            }
            elsif (@open)
            {
                $closing{pop @open} = $-[0];
            }
        }

        while ($isCpp && $masked =~ /\b(?:class|struct|union|namespace|enum)\s+(?:(?:class|struct)\s+)?($name(?:::$name)*)/g)
        {
            my ($at, $after, @chain) = ($-[0], pos $masked, split /::/, $1);
            my ($brace, $semicolon) = (index ($masked, '{', $after), index ($masked, ';', $after));
            my ($close, @members);

            if ($brace >= 0 && ($semicolon < 0 || $brace < $semicolon) && defined $closing{$brace})
            {
                $close = $closing{$brace};
                my $body = substr ($masked, $brace + 1, $close - $brace - 1);
                1 while $body =~ s/\{[^{}]*\}/ /g;
                @members = $body =~ /\b($name)\b/g;
            }

            $code{declared}{$_} = 1 for @chain;
            push @events, [$at, \@chain, $close, \@members];
        }

        while ($masked =~ /(::\s*)?\b($name(?:\s*::\s*~?\s*$name)+)/g)
        {
            (my $written = $2) =~ s/[\s~]//g;
            push @events, [$-[0], [split /::/, $written], undef, undef, defined $1];
        }

        # In the order they stand, each inside the scopes whose braces hold it.
        my @scopes;

        for my $event (sort { $a->[0] <=> $b->[0] } @events)
        {
            my ($at, $chain, $close, $members, $fromTheTop) = @$event;
            pop @scopes while @scopes && $scopes[-1][0] < $at;
            my @scope = @scopes ? @{$scopes[-1][1]} : ();

            if (! $members)
            {
                addQualified (\%code, @$chain);
                addQualified (\%code, @scope, @$chain) unless $fromTheTop;
                next;
            }

            my @full = (@scope, @$chain);
            addQualified (\%code, @full[0 .. $_]) for 0 .. $#full;
            addQualified (\%code, @full, $_) for @$members;
            push @scopes, [$close, \@full] if defined $close;
        }
    }

    return \%code;
}

sub codeOfTheProject
{
    my ($root) = @_;
    my @files;
    my @folders = map { "$root/$_" } qw(corelib panowrangler tests benchmarks cmake scripts);

    while (my $folder = shift @folders)
    {
        opendir my $dir, $folder or next;

        for my $entry (sort readdir $dir)
        {
            next if $entry =~ /^\./;
            my $path = "$folder/$entry";

            if (-d $path)
            {
                push @folders, $path;
            }
            elsif ($entry =~ /\.(h|cpp|cmake|sh)$/ || $entry eq 'CMakeLists.txt')
            {
                push @files, $path, readFile ($path);
            }
        }

        closedir $dir;
    }

    push @files, "$root/CMakeLists.txt", readFile ("$root/CMakeLists.txt");
    return codeFrom (@files);
}

# "has", "lacks" or "skipped" for the text of one span, by the rules at the top.
sub verdict
{
    my ($code, $span) = @_;

    return 'skipped' unless $span =~ /^(?:::)?($name(?:::~?$name)*)(\(\))?[&*]?$/;
    my ($qualified, $call) = ($1, defined $2);
    $qualified =~ s/~//g;
    my @parts = split /::/, $qualified;

    if (@parts == 1)
    {
        return 'skipped' if ! $call && $parts[0] =~ /^[a-z][a-z0-9]*$/;
        return $code->{words}{$parts[0]} || $code->{stems}{$parts[0]} ? 'has' : 'lacks';
    }

    return 'skipped' if $parts[0] =~ /^(?:juce|std|Steinberg)$/;

    if (! $code->{declared}{$parts[0]})
    {
        return $code->{words}{$parts[0]} ? 'skipped' : 'lacks';
    }

    return $code->{qualified}{join '::', @parts} ? 'has' : 'lacks';
}

# The spans in single backticks of a Markdown text, each with its line, outside fenced code blocks.
# A span may run over a line break, as Markdown allows; the break reads as a space.
sub spansOf
{
    my ($text) = @_;
    my @spans;
    my $line = 1;
    my $inFence = 0;
    my $prose = '';
    my $proseLine = 1;

    my $flush = sub
    {
        while ($prose =~ /`([^`]+)`/g)
        {
            my ($content, $start) = ($1, $-[0]);
            my $at = $proseLine + (() = substr ($prose, 0, $start) =~ /\n/g);
            $content =~ s/\n/ /g;
            push @spans, [$at, $content];
        }

        $prose = '';
    };

    for my $row (split /\n/, $text, -1)
    {
        if ($row =~ /^\s*```/)
        {
            $flush->() unless $inFence;
            $inFence = ! $inFence;
        }
        elsif (! $inFence)
        {
            $proseLine = $line if $prose eq '';
            $prose .= "$row\n";
        }

        ++$line;
    }

    $flush->();
    return @spans;
}

# The names a Markdown file gives that the code lacks, as "file:line: `name`".
sub lacksIn
{
    my ($code, $path, $text) = @_;
    return map { "$path:$_->[0]: `$_->[1]`" } grep { verdict ($code, $_->[1]) eq 'lacks' } spansOf ($text);
}

sub checkCases
{
    my ($path) = @_;
    my $text = readFile ($path);
    my @sources;

    while ($text =~ /^\s*```\w*[ \t]*(\S*)[ \t]*\n(.*?)^\s*```/gms)
    {
        push @sources, ($1 ne '' ? $1 : 'fixture.cpp'), $2;
    }

    my $code = codeFrom (@sources);
    my (@wrong, @lacking);
    my $cases = 0;

    while ($text =~ /^\|\s*`([^`]+)`\s*\|\s*(has|lacks|skipped)\s*\|/gm)
    {
        my ($span, $expected) = ($1, $2);
        my $actual = verdict ($code, $span);
        ++$cases;
        push @wrong, "`$span`: $actual, expected $expected" if $actual ne $expected;
        push @lacking, $span if $expected eq 'lacks';
    }

    die "check-doc-names: $path holds no cases\n" if $cases == 0 || ! @sources;

    # The whole check over the same file finds exactly the rows that lack their name.
    my @found = map { /`(.*)`$/ ? $1 : $_ } lacksIn ($code, $path, $text);
    push @wrong, "the file's check found [@found], expected [@lacking]" if "@found" ne "@lacking";

    if (@wrong)
    {
        print STDERR "check-doc-names: $_\n" for @wrong;
        exit 1;
    }

    print "check-doc-names: $cases cases as expected\n";
    exit 0;
}

if (@ARGV == 2 && $ARGV[0] eq '--cases')
{
    checkCases ($ARGV[1]);
}

# Only the core of Perl (Debian's perl-base) is at hand, so the project root comes from the path
# this script was started by.
my $root = ($0 =~ m{^(.*)/[^/]*$} ? $1 : '.') . '/..';
my @docs = @ARGV ? @ARGV : ("$root/README.md", sort glob ("$root/docs/*.md"));
s{^scripts/\.\./}{} for @docs;
my $code = codeOfTheProject ($root);
my @lacking = map { lacksIn ($code, $_, readFile ($_)) } @docs;

if (@lacking)
{
    print STDERR "check-doc-names: $_ is not a name the code has\n" for @lacking;
    print STDERR "check-doc-names: name what the code has (the rules are at the top of scripts/check-doc-names.pl)\n";
    exit 1;
}

print "check-doc-names: every name in backticks in " . scalar (@docs) . " files is one the code has\n";
